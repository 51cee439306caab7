# Cross-compiles korvat and its unit tests for 64-bit Arm Linux with
# Debian's g++-aarch64-linux-gnu; the tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(korvat_target aarch64-linux-gnu)
set(korvat_qemu_cpu aarch64)
set(korvat_loader ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
