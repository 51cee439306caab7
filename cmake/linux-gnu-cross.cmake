# The part of the Linux cross toolchains that is the same for every target:
# Debian's cross compilers for the triple `korvat_target`, the target's own
# libraries and headers, and qemu-user to run the tests. The including file
# sets `korvat_target`, `korvat_qemu_cpu` (empty for a target that the build
# machine's processor runs itself) and `korvat_loader` (the file name of
# the target's dynamic loader). Building needs no qemu: the top
# CMakeLists.txt asks for it when the tests are on.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${korvat_target}-gcc)
set(CMAKE_CXX_COMPILER ${korvat_target}-g++)

# Debian installs the target's C and C++ libraries and their headers under
# /usr/<triple>; programs (the build tools) are the host's own.
set(korvat_target_root /usr/${korvat_target})
set(CMAKE_FIND_ROOT_PATH ${korvat_target_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu runs the target's loader, which loads the program with the target's
# libraries from their folder. qemu's -L prefix would find them too, but
# it looks every absolute path the program opens up under the prefix
# first, so a test that walks the real tree from / would find nothing.
set(korvat_target_loader ${korvat_target_root}/lib/${korvat_loader}
    --library-path ${korvat_target_root}/lib)
if(NOT korvat_qemu_cpu)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${korvat_target_loader})
else()
  find_program(KORVAT_QEMU qemu-${korvat_qemu_cpu})
  if(KORVAT_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVAT_QEMU} ${korvat_target_loader})
  endif()
endif()
