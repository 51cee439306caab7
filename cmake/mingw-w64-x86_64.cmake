# Cross-compiles korvat and its unit tests for 64-bit Windows with MinGW-w64
# (Debian's g++-mingw-w64-x86-64-posix); the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(korvat_target x86_64-w64-mingw32)

# The posix threading flavour: its C++ library has the std::thread and
# std::mutex that GoogleTest builds on.
set(CMAKE_C_COMPILER ${korvat_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${korvat_target}-g++-posix)

# Debian installs the target's headers and libraries under /usr/<triple>;
# programs (the build tools) are the host's own.
set(CMAKE_FIND_ROOT_PATH /usr/${korvat_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked static, korvat.exe and the test programs need only the DLLs that
# come with Windows itself: no libstdc++, libgcc or winpthread beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian keeps the 64-bit Wine loader out of PATH, in Wine's library
# folder. Without Wine the programs are built but cannot be tested here.
find_program(KORVAT_WINE NAMES wine64 wine
             PATHS /usr/lib/wine /usr/lib64/wine /usr/lib/x86_64-linux-gnu/wine)
if(KORVAT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVAT_WINE})
endif()

# The test programs are listed when the tests run, not when they are built:
# building korvat.exe needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
