# make run   — set up, build and start Wordsieve
# make test  — set up, build (with AddressSanitizer and UBSan) and run every test
.PHONY: setup build run test test-release bench screenshot clean

JOBS ?= $(shell nproc)

setup:
	@bash scripts/setup

build: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	@bash scripts/run

test: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-release: build
	ctest --preset release -j $(JOBS)

bench: build
	@bash bench/run

screenshot: build
	@bash scripts/screenshot

clean:
	rm -rf build
