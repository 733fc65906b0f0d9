# The two entry points of the README: `make play` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
GENERATOR  ?= Ninja
JOBS       ?= $(shell nproc)
CTEST_ARGS ?= --output-on-failure -j $(JOBS)

.PHONY: play test deps build build-asan bench package clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DGLINTMAZE_SANITIZE=ON -DGLINTMAZE_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only the game itself: no tests, benchmarks, tools or icons.
play: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target glintmaze
	$(BUILD)/glintmaze $(ARGS)

# System libraries the window path loads leak a little at exit; those
# reports are suppressed by library name, ours are not. The plain build's
# tests also pack the Debian package and start the game from it
# (tests/package/); the sanitizer build leaves that out.
test: build build-asan
	ctest --test-dir $(BUILD) $(CTEST_ARGS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir $(ASAN_BUILD) $(CTEST_ARGS)

# A Debian package of the game in $(BUILD)/ (glintmaze_VERSION_ARCH.deb).
package: build
	cmake --build $(BUILD) --target package

bench: build
	./$(BUILD)/bench/glintmaze-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
