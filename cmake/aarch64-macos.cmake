# Compiles korvat and its unit tests for macOS on Apple silicon (aarch64) with
# zig 0.11; nothing here runs them.
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(korvat_zig_target aarch64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/macos-zig.cmake)
