# Cross-compiles korvat and its unit tests for IBM Z Linux (s390x, big
# endian) with Debian's g++-s390x-linux-gnu; the tests run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(korvat_target s390x-linux-gnu)
set(korvat_qemu_cpu s390x)
set(korvat_loader ld64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
