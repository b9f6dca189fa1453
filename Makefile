# Front door: `make run` and `make test` set the machine up if needed, build and go.
PRESET ?= dev
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
# WERROR=1 turns compiler warnings into errors (CI sets it); a change of it reconfigures.
WERROR ?= 0
WERROR_CMAKE := $(if $(filter 1 ON on yes YES true,$(WERROR)),ON,OFF)
CONFIGURED := $(BUILD)/.configured-werror-$(WERROR_CMAKE)

PREFIX ?= /usr/local

.PHONY: all bootstrap configure build run test translations demo demo-wayland bench golden golden-update fuzz install package clean

all: build

bootstrap:
	@scripts/bootstrap

$(CONFIGURED): CMakeLists.txt CMakePresets.json | bootstrap
	@cmake --preset $(PRESET) -DWERROR=$(WERROR_CMAKE) >/dev/null
	@rm -f $(BUILD)/.configured-werror-* && touch $@

configure: bootstrap $(CONFIGURED)

# arm64: cross-built with Debian's cross compiler against an arm64 Debian 12 root (scripts/arm64-root
# makes it once, as root), its tools and tests run under qemu. A test that cannot run there is left
# out by name, and `make PRESET=arm64 test` says which and why.
ifeq ($(PRESET),arm64)
export ARM64_ROOT ?= $(CURDIR)/build/arm64-root
$(CONFIGURED): | arm64-root
.PHONY: arm64-root
arm64-root:
	@scripts/arm64-root $(ARM64_ROOT)
# Left out under qemu: what starts the CLI as a child process (qemu-user refuses the clone flags
# QProcess uses: "fork failure: Invalid argument"), the install check (it starts the installed
# arm64 programs straight, outside the emulator's library paths), and the whole-app window suites,
# which wait for frames a fixed time the emulated software renderer does not keep to.
ARM64_LEAVE_OUT := ^(golden\.[0-9].*|cli_tests|install\.layout|(app_window|touch|accessibility|keyboard|translation|layout)_tests\..*)$$
ARM64_LEAVE_OUT_WHY := the golden CLI cases and cli_tests (qemu cannot start QProcess's child), install.layout \
  (it runs the installed arm64 programs outside qemu's library paths), and the whole-app window suites \
  app_window, touch, accessibility, keyboard, translation, layout (frames waited for a fixed time)
CTEST_ARGS := -E '$(ARM64_LEAVE_OUT)' --timeout 900
endif

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the app and what it is made of: the tests and benchmarks wait for `make test` and `make bench`.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target halvane
	@scripts/run-app $(BUILD)/src/app/halvane

test: build
	@$(if $(ARM64_LEAVE_OUT),echo "arm64: left out under qemu: $(ARM64_LEAVE_OUT_WHY)";)
	@scripts/with-display ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# The golden cases (tests/golden): each made through the CLI, then through the studios on the GPU,
# against its expected.png; a difference leaves actual.png and diff.png in $(BUILD)/golden/<case>/.
# Leak checks stay off for the GPU runs, as under ctest: Mesa keeps allocations no suppression can name.
# The GPU run goes once on desktop OpenGL and once on OpenGL ES 3.
GOLDEN_CASES := $(wildcard tests/golden/[0-9][0-9][0-9]-*)
GOLDEN := $(BUILD)/tests/golden/halvane-golden --cli $(BUILD)/src/app/halvane-cli --data tests/data \
          --out $(BUILD)/golden $(GOLDEN_CASES)

golden: build
	@status=0; $(GOLDEN) || status=1; \
	for gl in gl es; do HALVANE_GL=$$gl QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
	  scripts/with-display $(BUILD)/tests/golden/golden_gpu_tests --gtest_brief=1 || status=1; done; \
	exit $$status

# After a deliberate change: rewrites each expected.png whose pixels the CLI now makes differently.
golden-update: build
	@$(GOLDEN) --update

# After changing a text in the sources: lupdate brings the catalogues in translations/ up to date
# (new texts unfinished, gone ones dropped); the build itself only runs lrelease.
translations: configure
	@cmake --build $(BUILD) --target update_translations

demo: build
	@scripts/demo $(BUILD)/src/demo/halvane-demo build/demo

demo-wayland: build
	@scripts/bootstrap wayland
	@scripts/demo-wayland $(BUILD)/src/app/halvane build/demo-wayland

# Into PREFIX, under DESTDIR when it is given (a staging root for a package).
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the build into $(BUILD)/package/.
package: build
	@cmake --build $(BUILD) --target package

# OpenCV, the bake's baseline, and libvips are installed for the benchmarks only; the reconfigure lets
# CMake find them. bench/cli_bench then times halvane-cli against TurboJPEG's decode + encode (the
# floor), libvips, OpenCV and ImageMagick, each a process.
bench: configure
	@scripts/bootstrap bench
	@cmake --preset $(PRESET) -DWERROR=$(WERROR_CMAKE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target halvane-bench halvane-flow-bench halvane-cli cli-opencv-splash \
	  cli-jpeg-floor cli-frame-picture cli-vips
	@scripts/with-display $(BUILD)/bench/halvane-bench
	@scripts/with-display $(BUILD)/bench/halvane-flow-bench
	@bench/cli_bench $(BUILD)
	@bench/apply_bench $(BUILD)

# libFuzzer targets under the sanitizers, built with clang in build/fuzz; each runs FUZZ_RUNS
# executions or FUZZ_SECONDS seconds, whichever ends first.
FUZZ_RUNS ?= 1000000
FUZZ_SECONDS ?= 1200
fuzz:
	@scripts/bootstrap fuzz
	@cmake --preset fuzz -DWERROR=$(WERROR_CMAKE) >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz-targets
	@scripts/fuzz build/fuzz $(FUZZ_RUNS) $(FUZZ_SECONDS)

clean:
	@rm -rf build
