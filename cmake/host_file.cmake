# The one helper that picks each host's files, korvat_host_file, and the rule
# that it holds every file to:
#
# A host's implementation of a module's seam lives beside the module, in a
# file whose suffix (`_posix`, `_windows`, `_web`) names the host interface
# it calls: the one host that builds it, except that the browser's runtime
# gives the POSIX interface too (descriptors, files, directories), so the
# web host builds a `_posix` file where its calls are the POSIX host's. A
# file built for several hosts that calls no host interface has no suffix
# and is named for what it does; `host/` holds the host services that
# several modules share.

# Appends to list `out` the platform files of one seam for KORVAT_HOST:
#   korvat_host_file(sources echo_screen posix echo_screen_posix.cc
#                                        windows echo_screen_windows.cc
#                                        web echo_screen_web.cc)
# Every port of the program is one such call: `grep -n korvat_host_file`
# lists them all. Each host names its files, or `-` for a seam that the host
# has no part in (the Windows console screen). A file that two hosts build
# is named under both (the browser reads its data files through the same
# descriptor calls as the POSIX host: file_system_posix.cc). What stops the
# configuration, on every host: a seam that does not name the host; a file
# whose host suffix (before `.cc` or `_test.cc`) names another host than
# one that builds it (a `_posix` file may be the web host's too); a file
# of the program, not a test, that one host alone builds and whose name has
# no suffix. A test that one host alone can
# run, for it reaches into that host's system (output_test.cc takes POSIX
# descriptors), needs none.
function(korvat_host_file out seam)
  set(hosts posix windows web)
  cmake_parse_arguments(ARG "" "" "${hosts}" ${ARGN})
  foreach(host IN LISTS hosts)
    foreach(file IN LISTS ARG_${host})
      get_filename_component(stem ${file} NAME_WE)
      if(file STREQUAL -)
        continue()
      elseif(stem MATCHES "_(posix|windows|web)(_test)?$")
        if(NOT CMAKE_MATCH_1 STREQUAL host AND
           NOT (CMAKE_MATCH_1 STREQUAL posix AND host STREQUAL web))
          message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: ${file} is built "
                  "for host ${host}, but its suffix names host ${CMAKE_MATCH_1}")
        endif()
      elseif(NOT stem MATCHES "_test$")
        # A file of the program without a suffix is built for several hosts.
        set(builders 0)
        foreach(other IN LISTS hosts)
          if(file IN_LIST ARG_${other})
            math(EXPR builders "${builders} + 1")
          endif()
        endforeach()
        if(builders EQUAL 1)
          message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: ${file} is built "
                  "for host ${host} alone, but has no suffix _${host}")
        endif()
      endif()
    endforeach()
  endforeach()
  if(NOT ARG_${KORVAT_HOST})
    message(FATAL_ERROR
            "${CMAKE_CURRENT_SOURCE_DIR}: no ${seam} file for host ${KORVAT_HOST}")
  endif()
  set(files ${ARG_${KORVAT_HOST}})
  list(REMOVE_ITEM files -)
  set(${out} ${${out}} ${files} PARENT_SCOPE)
endfunction()
