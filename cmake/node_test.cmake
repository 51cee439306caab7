# The unit tests of a WebAssembly build, linked for Node and run by it.
#
# ctest starts each test program through the toolchain's emulator, node
# (CMAKE_CROSSCOMPILING_EMULATOR, set by emscripten's toolchain file), and
# so does gtest_discover_tests when it lists the program's tests. The
# programs reach the host's own files (NODERAWFS), as the Node build of
# korvat does, so that a test's temporary folder is a real one, and they
# carry the same host side (web/host_node.js) for whatever they write to a
# real stream.

# The link's JavaScript optimiser (at -O2 and above) needs its npm modules,
# which Debian keeps outside Node's own search path.
set(KORVAT_NODE_PATH /usr/share/nodejs CACHE PATH "Where the JavaScript modules of emscripten's tools are")

if(KORVAT_TESTS AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The WebAssembly unit tests run on Node: no node was found")
endif()

# The link of one test program for Node. It is one file, the WebAssembly
# inside, as the Node build of korvat is: the loader of emscripten 3.1.6
# would fetch a separate .wasm, and the fetch of Node 18 and later takes no
# file path.
function(korvat_node_test target)
  set(host_side ${PROJECT_SOURCE_DIR}/web/host_node.js)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
    -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 "SHELL:--pre-js ${host_side}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${host_side})
  set_target_properties(${target} PROPERTIES CXX_LINKER_LAUNCHER
                        "${CMAKE_COMMAND};-E;env;NODE_PATH=${KORVAT_NODE_PATH}")
endfunction()
