# The two entry points of the README: `make play` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
GENERATOR  ?= Ninja
JOBS       ?= $(shell nproc)
CTEST_ARGS ?= --output-on-failure -j $(JOBS)

.PHONY: play test deps build build-asan bench package clean web web-deps serve test-web

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DGLINTMAZE_SANITIZE=ON -DGLINTMAZE_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

play: build
	./$(BUILD)/glintmaze $(ARGS)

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

# The game for phones' browsers in $(WEB_BUILD)/ (index.html, .js, .wasm,
# .data), built with Debian's emscripten; `make serve` serves it on
# $(PORT) for a phone on the same network.
WEB_BUILD ?= build-web
PORT      ?= 8000
# Debian's emscripten finds its JavaScript modules through Debian's node path.
export NODE_PATH ?= /usr/share/nodejs

web-deps:
	@scripts/install-web-deps.sh

web: web-deps
	emcmake cmake -S . -B $(WEB_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	@echo "Serving $(WEB_BUILD)/ on http://0.0.0.0:$(PORT)/ (Ctrl+C stops)"
	cd $(WEB_BUILD) && python3 -m http.server $(PORT) --bind 0.0.0.0

bench: build
	./$(BUILD)/bench/glintmaze-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
