# A thin wrapper over the CMake presets; see CMakePresets.json.
PRESET ?= release
FUZZ_SECONDS ?= 60

.PHONY: all build run test sanitize clang exhaustive bench fuzz web web-test install clean

all: build

build:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

run: build
	./build/$(PRESET)/fit/korvat

test: build
	ctest --preset $(PRESET)

sanitize:
	$(MAKE) test PRESET=sanitize

clang:
	$(MAKE) test PRESET=clang

exhaustive: build
	ctest --preset exhaustive

bench:
	cmake --preset bench
	cmake --build --preset bench
	bash bench/run.sh build/bench

fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz
	bash fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

# The page in build/web (serve that folder with any static server) and the
# Node build in build/web-node; the terminal emulator comes from npm.
web:
	test -d web/node_modules || (cd web && npm ci)
	cmake --preset web
	cmake --build --preset web
	cmake --preset web-node
	cmake --build --preset web-node

# The Node build through the whole-program tests and the page's scenarios
# in headless Chromium.
web-test: web build
	cd web && npm test

install: build
	cmake --install build/$(PRESET)

clean:
	rm -rf build
