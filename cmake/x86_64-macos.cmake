# Compiles korvat and its unit tests for macOS on Intel processors (x86_64) with
# zig 0.11; nothing here runs them.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(korvat_zig_target x86_64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/macos-zig.cmake)
