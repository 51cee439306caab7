# A thin wrapper over the CMake presets; see CMakePresets.json.
PRESET ?= release
FUZZ_SECONDS ?= 60
# WERROR=ON makes every compiler warning fail the build, as CI does.
WERROR ?= OFF

.PHONY: all build program run test sanitize clang exhaustive bench fuzz install clean

all: build

build:
	cmake --preset $(PRESET) -DKORVAT_WERROR=$(WERROR)
	cmake --build --preset $(PRESET)

# The program alone, configured without the tests: it needs no GoogleTest.
program:
	cmake --preset program -DKORVAT_WERROR=$(WERROR)
	cmake --build --preset program

run: program
	./build/program/fit/korvat

test: build
	ctest --preset $(PRESET)

sanitize:
	$(MAKE) test PRESET=sanitize

clang:
	$(MAKE) test PRESET=clang

exhaustive: build
	ctest --preset exhaustive

bench:
	cmake --preset bench -DKORVAT_WERROR=$(WERROR)
	cmake --build --preset bench
	bash bench/run.sh build/bench

fuzz:
	cmake --preset fuzz -DKORVAT_WERROR=$(WERROR)
	cmake --build --preset fuzz
	bash fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

install: program
	cmake --install build/program

clean:
	rm -rf build
