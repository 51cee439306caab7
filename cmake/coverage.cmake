# The coverage build (make coverage), included once every target is made:
# the top CMakeLists.txt compiles and links all of them with --coverage,
# and here korvat's _Exit and raise go through cmake/coverage_exit.cc,
# which writes gcov's counters first, for the program's runs end there and
# not through exit.
target_sources(korvat PRIVATE ${PROJECT_SOURCE_DIR}/cmake/coverage_exit.cc)
target_link_options(korvat PRIVATE -Wl,--wrap=_Exit -Wl,--wrap=raise)
