# make run   — set up, build and start Wordsieve
# make test  — set up, build (with AddressSanitizer and UBSan) and run every test
.PHONY: setup build build-programs run test test-release bench screenshot clean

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

clean:
	rm -rf build
