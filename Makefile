# Front door: `make run` and `make test` set the machine up if needed, build and go.
PRESET ?= dev
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all bootstrap configure build run test demo demo-wayland bench install package clean

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: CMakeLists.txt CMakePresets.json | bootstrap
	@cmake --preset $(PRESET) >/dev/null

configure: bootstrap $(BUILD)/build.ninja

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-app $(BUILD)/src/app/halvane

test: build
	@scripts/with-display ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	@scripts/demo $(BUILD)/src/app/halvane build/demo

demo-wayland: build
	@scripts/bootstrap wayland
	@scripts/demo-wayland $(BUILD)/src/app/halvane build/demo-wayland

# Into PREFIX, under DESTDIR when it is given (a staging root for a package).
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the build into $(BUILD)/package/.
package: build
	@cmake --build $(BUILD) --target package

# OpenCV, the bake's baseline, is installed for the benchmarks only; the reconfigure lets CMake find it.
bench: configure
	@scripts/bootstrap bench
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target halvane-bench
	@scripts/with-display $(BUILD)/bench/halvane-bench

clean:
	@rm -rf build
