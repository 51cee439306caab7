# Cross-compiles korvat and its unit tests for 32-bit Arm Linux (armhf,
# hard-float ARMv7, as 32-bit Raspberry Pi systems run it) with Debian's
# g++-arm-linux-gnueabihf; the tests run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(korvat_target arm-linux-gnueabihf)
set(korvat_qemu_cpu arm)
set(korvat_loader ld-linux-armhf.so.3)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
