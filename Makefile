# Front door: `make run` and `make test` set the machine up if needed, build and go.
PRESET ?= dev
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
# WERROR=1 turns compiler warnings into errors (CI sets it); a change of it reconfigures.
WERROR ?= 0
WERROR_CMAKE := $(if $(filter 1 ON on yes YES true,$(WERROR)),ON,OFF)
CONFIGURED := $(BUILD)/.configured-werror-$(WERROR_CMAKE)

.PHONY: all bootstrap configure build run test demo bench fuzz clean

all: build

bootstrap:
	@scripts/bootstrap

$(CONFIGURED): CMakeLists.txt CMakePresets.json | bootstrap
	@cmake --preset $(PRESET) -DWERROR=$(WERROR_CMAKE) >/dev/null
	@rm -f $(BUILD)/.configured-werror-* && touch $@

configure: bootstrap $(CONFIGURED)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-app $(BUILD)/src/app/halvane

test: build
	@scripts/with-display ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	@scripts/demo $(BUILD)/src/app/halvane build/demo

# OpenCV, the bake's baseline, is installed for the benchmarks only; the reconfigure lets CMake find it.
bench: configure
	@scripts/bootstrap bench
	@cmake --preset $(PRESET) -DWERROR=$(WERROR_CMAKE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target halvane-bench
	@scripts/with-display $(BUILD)/bench/halvane-bench

# libFuzzer targets under the sanitizers, built with clang in build/fuzz; each runs FUZZ_RUNS
# executions or FUZZ_SECONDS seconds, whichever ends first.
FUZZ_RUNS ?= 1000000
FUZZ_SECONDS ?= 1200
fuzz:
	@scripts/bootstrap fuzz
	@cmake --preset fuzz -DWERROR=$(WERROR_CMAKE) >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@scripts/fuzz build/fuzz $(FUZZ_RUNS) $(FUZZ_SECONDS)

clean:
	@rm -rf build
