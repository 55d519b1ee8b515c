# Thin wrapper over the CMake presets. `make play` and `make test` install what is missing first.
PRESET ?= default
BUILD_DIR := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build play test bench clean asan-test fuzz install

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	@$(BUILD_DIR)/quillo play $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# Installs the program, its content, a desktop entry and an icon under PREFIX.
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: build
	@$(BUILD_DIR)/quillo-bench $(ARGS)

asan-test: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The libFuzzer harnesses (fuzz/, built with clang), each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: deps
	@scripts/fuzz --seconds $(FUZZ_SECONDS) $(FUZZ_ARGS)

clean:
	@rm -rf build build-debug build-asan build-fuzz
