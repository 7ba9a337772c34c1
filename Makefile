# Thin wrapper over the CMake presets.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SAMPLE ?= samples/93WPXCW.KMR
# Where `make install` puts the program; DESTDIR, if set, is put in front.
PREFIX ?= /usr/local
# Which packages tools/install-deps makes sure of before CMake runs: `run` for
# building and running, `test` for the tests and checks on top.
DEPS ?= run

.PHONY: all build run chart test asan fuzz bench format format-check clean install uninstall package

all: build

build:
	@tools/install-deps $(DEPS)
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

# Works on a copy of the sample under build/ so outputs never land in samples/.
run: build
	mkdir -p build/run
	cp $(SAMPLE) build/run/
	./build/korval build/run/$(notdir $(SAMPLE))

# The rate chart of the sample, written on a copy under build/chart/; open
# the .SVG in a browser.
chart: build
	mkdir -p build/chart
	cp $(SAMPLE) build/chart/
	./build/korval --batch --outputs=chart --verbose build/chart/$(notdir $(SAMPLE))

test bench package: DEPS = test
test: build
	ctest --preset $(PRESET) -j $(JOBS)

asan:
	$(MAKE) test PRESET=asan

# Installing and packaging use the release build in build/.
install:
	$(MAKE) build PRESET=release
	DESTDIR="$(DESTDIR)" tools/install.sh build "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" tools/uninstall.sh build "$(PREFIX)"

# The Debian package build/korval_<version>_<arch>.deb.
package:
	$(MAKE) build PRESET=release DEPS=test
	cd build && cpack -G DEB

# Each libFuzzer target runs for FUZZ_SECONDS from the seed corpus (made from
# the samples and the test fixtures); new inputs collect under
# build-fuzz/fuzz/work/, a crashing input is saved in build-fuzz/fuzz/ and
# fails the run.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := load_fuzz outputs_fuzz readers_fuzz figures_fuzz input_fuzz
fuzz:
	@tools/install-deps test
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@set -e; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/fuzz/work/$$target; \
	  echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
	  if ! ./build-fuzz/fuzz/$$target build-fuzz/fuzz/work/$$target build-fuzz/fuzz/corpus \
	      -max_len=64000 -timeout=25 -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	      -artifact_prefix=build-fuzz/fuzz/$$target- >build-fuzz/fuzz/$$target.log 2>&1; then \
	    tail -n 60 build-fuzz/fuzz/$$target.log; exit 1; \
	  fi; \
	  grep -E '^(Done|stat::number_of_executed_units)' build-fuzz/fuzz/$$target.log; \
	done

# The Google Benchmark figures, then the whole-process figures of batch mode
# (tools/process_bench.sh; its logs and outputs go under build/process-bench/).
bench: build
	./build/bench/korval_bench
	tools/process_bench.sh build
	tools/cross_check_bench.sh build

format:
	@tools/install-deps test
	clang-format -i $$(git ls-files '*.cc' '*.h')

format-check:
	@tools/install-deps test
	clang-format --dry-run --Werror $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf build build-debug build-asan build-fuzz
