# Front door: `make run` and `make test` set the machine up if needed, build and go.
PRESET ?= dev
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all bootstrap configure build run test demo bench clean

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

# OpenCV, the bake's baseline, is installed for the benchmarks only; the reconfigure lets CMake find it.
# bench/cli_bench then times halvane-cli against PIL, OpenCV and ImageMagick, each a process.
bench: configure
	@scripts/bootstrap bench
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target halvane-bench halvane-cli cli-opencv-splash
	@scripts/with-display $(BUILD)/bench/halvane-bench
	@bench/cli_bench $(BUILD)

clean:
	@rm -rf build
