# make uninstall: removes every file that the last cmake --install listed in
# MANIFEST (install_manifest.txt), under the staging root that RECORD
# (install_destdir.txt, written by make install) says that install used,
# then the documents' folder it leaves empty. A DESTDIR in the environment
# must be that same root: the manifest lists only the last install, so
# files of another are not known here, and the uninstall refuses.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: no ${MANIFEST} (make install first)")
endif()
set(destdir "")
if(DEFINED RECORD AND EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" recorded)
  if(recorded)
    list(GET recorded 0 destdir)
  endif()
  if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL ""
     AND NOT "$ENV{DESTDIR}" STREQUAL "${destdir}")
    if(destdir STREQUAL "")
      set(last "no DESTDIR")
    else()
      set(last "DESTDIR=${destdir}")
    endif()
    message(FATAL_ERROR "Not uninstalled: the last make install was made with "
      "${last}, and only its files are known; run make uninstall with the "
      "same DESTDIR, or make install again with DESTDIR=$ENV{DESTDIR} first")
  endif()
else()
  # An install made before the record was kept: the environment says.
  set(destdir "$ENV{DESTDIR}")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders)
foreach(file IN LISTS files)
  set(file "${destdir}${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  if(folder MATCHES "/doc/korvat$")
    list(APPEND folders "${folder}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  file(GLOB left "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
