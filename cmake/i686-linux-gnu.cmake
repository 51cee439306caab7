# Cross-compiles korvat and its unit tests for 32-bit x86 Linux (i386)
# with Debian's g++-i686-linux-gnu. The tests run on the build machine's own
# x86-64 processor, through the target's loader: no qemu, so that the
# test against the host's 80-bit long double runs on the x87 itself.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(korvat_target i686-linux-gnu)
set(korvat_qemu_cpu "")
set(korvat_loader ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
