# The two entry points of the README: `make play` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
GENERATOR  ?= Ninja
JOBS       ?= $(shell nproc)
CTEST_ARGS ?= --output-on-failure -j $(JOBS)

.PHONY: play test deps build build-asan bench bench-screens package clean web web-deps serve test-web web-bench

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
# reports are suppressed by library name, ours are not. The leak checker's
# walk of dynamically loaded libraries' thread-local blocks misreads this
# glibc's layout and crashes at exit for some binary layouts, so it is left
# out (that can only add reports, never hide one). The plain build's
# tests also pack the Debian package and start the game from it
# (tests/package/); the sanitizer build leaves that out.
# The browser build is tested last, in headless chromium (`make test WEB=0`
# leaves it out, `make test-web` runs it alone).
WEB ?= 1
test: build build-asan
	ctest --test-dir $(BUILD) $(CTEST_ARGS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir $(ASAN_BUILD) $(CTEST_ARGS)
	@if [ "$(WEB)" != 0 ]; then $(MAKE) --no-print-directory test-web; fi

test-web: web
	scripts/test-web.sh $(WEB_BUILD)

# Frame times of the heaviest stage at 720x1280 in headless chromium.
web-bench: web
	STAGE=$(or $(STAGE),10-10) NODE_PATH=$${GLINTMAZE_WEB_DEPS:-$$HOME/.cache/glintmaze-web-deps}/node/node_modules \
	  node tests/web/web_test.cjs $(WEB_BUILD) benchmark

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

# Frame time of every screen in a window under Xvfb (bench/screens.sh).
bench-screens: build
	bench/screens.sh ./$(BUILD)/glintmaze

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
