# Cross-compiles korvat and its unit tests for 64-bit RISC-V Linux (riscv64,
# the lp64d ABI) with Debian's g++-riscv64-linux-gnu; the tests run under
# qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(korvat_target riscv64-linux-gnu)
set(korvat_qemu_cpu riscv64)
set(korvat_loader ld-linux-riscv64-lp64d.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
