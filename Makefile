# A thin wrapper over the CMake presets; see CMakePresets.json.
PRESET ?= release
FUZZ_SECONDS ?= 60
CROSS_HOSTS ?= aarch64 s390x
COMPARE_RUNS ?= 300
# WERROR=ON makes every compiler warning fail the build, as CI does.
WERROR ?= OFF

.PHONY: all build program run test sanitize clang exhaustive bench fuzz cross install clean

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

# The cross builds: their unit tests under qemu, then the release build's
# whole-program tests and its host comparison on each cross-built korvat.
cross:
	$(MAKE) build PRESET=release
	set -e; for host in $(CROSS_HOSTS); do \
	  cmake --preset $$host -DKORVAT_WERROR=$(WERROR); \
	  cmake --build --preset $$host; \
	  ctest --preset $$host; \
	  ctest --preset $$host-whole -E '^HostCompare\.'; \
	  KORVAT_COMPARE_RUNS=$(COMPARE_RUNS) \
	    ctest --preset $$host-whole -R '^HostCompare\.' --verbose; \
	done

install: program
	cmake --install build/program

clean:
	rm -rf build
