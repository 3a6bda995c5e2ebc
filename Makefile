# make run   — set up, build and start Wordsieve
# make test  — set up, build (with AddressSanitizer and UBSan) and run every test
# make bench — release build, then bench/compare (writes bench/results.md)
# make package — a Debian package in build/release (needs dpkg-dev, which setup installs)
# make fuzz  — build the readers' fuzz targets with clang and run each for FUZZ_SECONDS
.PHONY: setup profile build build-programs run test test-release bench bench-parts screenshot package fuzz clean

JOBS ?= $(shell nproc)

setup:
	@bash scripts/setup

# The release build is optimised with profiles of the command line's runs over generated
# documents (scripts/train-profile), made again whenever the code changes: an instrumented
# build in build/train runs them, its profiles go to build/profile.
PROFILE_STAMP := build/profile/.trained
PROFILE_INPUTS := $(shell find src cmake bench/bench_document.cpp scripts/train-profile \
	CMakeLists.txt CMakePresets.json -type f 2>/dev/null)

$(PROFILE_STAMP): $(PROFILE_INPUTS) | setup
	rm -rf build/profile
	cmake --preset train >/dev/null
	cmake --build --preset train -j $(JOBS) --target wordsieve-cli bench_document
	bash scripts/train-profile build/train
	@# What was optimised with the old profiles is built again.
	if [ -f build/release/build.ninja ]; then cmake --build build/release --target clean; fi
	touch $@

profile: $(PROFILE_STAMP)

build: setup profile
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# Only the two programs: a first `make run` need not compile every test.
build-programs: setup profile
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target wordsieve wordsieve-cli

run: build-programs
	@bash scripts/run

test: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-release: build
	ctest --preset release -j $(JOBS)

# The comparison with the minimal loop and the tools users would otherwise use; writes
# bench/results.md. bench-parts runs the benchmarks of the program's own parts.
bench: build
	@bash bench/compare

bench-parts: build
	@bash bench/run

screenshot: build-programs
	@bash scripts/screenshot

# A Debian package of the two programs, their icon, desktop entry, metainfo and man page.
package: build-programs
	cd build/release && cpack -G DEB

FUZZ_SECONDS ?= 60

fuzz: setup
	@command -v clang++ >/dev/null || { echo 'make fuzz needs clang and libFuzzer (apt-get install clang)'; exit 1; }
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DWORDSIEVE_FUZZ=ON -DWORDSIEVE_GUI=OFF -DWORDSIEVE_TESTS=OFF >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run build/fuzz

clean:
	rm -rf build
