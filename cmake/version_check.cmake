# Fails unless every file that names korvat's version names VERSION, the
# project's: run by the test Release.VersionAgrees with VERSION, SOURCE (the
# source tree) and PROGRAM (the built korvat).
set(faults)

function(expect what found)
  if(NOT found STREQUAL VERSION)
    set(faults "${faults}\n  ${what}: '${found}'" PARENT_SCOPE)
  endif()
endfunction()

# Every "korvat X.Y.Z" of the manual page, its header's first; none at all
# is a fault too.
file(READ ${SOURCE}/docs/korvat.1 page)
string(REGEX MATCH "^\\.TH [^\n]*\"korvat ([0-9.]+)\"" header "${page}")
expect("docs/korvat.1, .TH" "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "korvat [0-9]+\\.[0-9]+\\.[0-9]+" named "${page}")
foreach(name IN LISTS named)
  string(REPLACE "korvat " "" number "${name}")
  expect("docs/korvat.1, ${name}" "${number}")
endforeach()

# The page's npm package and its lock file.
foreach(file web/package.json web/package-lock.json)
  file(READ ${SOURCE}/${file} json)
  string(JSON number ERROR_VARIABLE error GET "${json}" version)
  expect("${file}, version" "${number}")
endforeach()
file(READ ${SOURCE}/web/package-lock.json json)
string(JSON number ERROR_VARIABLE error GET "${json}" packages "" version)
expect("web/package-lock.json, packages[\"\"].version" "${number}")

# The newest release of the changelog. One "[Unreleased]" section, where
# changes are recorded as they land, may stand above it, and nowhere else.
file(STRINGS ${SOURCE}/CHANGELOG.md headings REGEX "^## \\[")
list(TRANSFORM headings REPLACE "^## \\[([^]]*)\\].*" "\\1")
list(LENGTH headings count)
if(count GREATER 0)
  list(GET headings 0 first)
  if(first STREQUAL "Unreleased")
    list(REMOVE_AT headings 0)
  endif()
endif()
list(FIND headings Unreleased misplaced)
if(NOT misplaced EQUAL -1)
  set(faults "${faults}\n  CHANGELOG.md: [Unreleased] not above every release")
endif()
set(newest "")
if(NOT headings STREQUAL "")
  list(GET headings 0 newest)
endif()
expect("CHANGELOG.md, newest release" "${newest}")

# Release file names in the texts beside the program: korvat-X.Y.Z... and
# korvat_X.Y.Z-... must be this version's.
foreach(file README.md release/README.txt)
  file(READ ${SOURCE}/${file} text)
  string(REGEX MATCHALL "korvat[-_][0-9]+\\.[0-9]+\\.[0-9]+" named "${text}")
  foreach(name IN LISTS named)
    string(SUBSTRING "${name}" 7 -1 number)
    expect("${file}, ${name}" "${number}")
  endforeach()
endforeach()

# The program's own answer.
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE answer
                RESULT_VARIABLE status)
string(REGEX REPLACE "^korvat ([^\n]*)\n$" "\\1" number "${answer}")
expect("korvat --version (status ${status})" "${number}")

if(faults)
  message(FATAL_ERROR "Not the project's version ${VERSION}:${faults}")
endif()
message(STATUS "Every file names version ${VERSION}")
