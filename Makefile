# make run   — set up, build and start Wordsieve
# make test  — set up, build (with AddressSanitizer and UBSan) and run every test
# make package — a Debian package in build/release (needs dpkg-dev, which setup installs)
# make fuzz  — build the readers' fuzz targets with clang and run each for FUZZ_SECONDS
.PHONY: setup build build-programs run test test-release bench screenshot package fuzz clean

JOBS ?= $(shell nproc)

setup:
	@bash scripts/setup

build: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# Only the two programs: a first `make run` need not compile every test.
build-programs: setup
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

bench: build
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
