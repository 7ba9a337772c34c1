# Thin wrapper over the CMake presets.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SAMPLE ?= samples/93WPXCW.KMR

.PHONY: all build run test asan bench format format-check clean

all: build

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

# Works on a copy of the sample under build/ so outputs never land in samples/.
run: build
	mkdir -p build/run
	cp $(SAMPLE) build/run/
	./build/korval build/run/$(notdir $(SAMPLE))

test: build
	ctest --preset $(PRESET) -j $(JOBS)

asan:
	$(MAKE) test PRESET=asan

bench: build
	./build/bench/korval_bench

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf build build-debug build-asan
