# Runs the include checker with the project's allow-list on small trees, one planted
# include each, and expects it to pass or to fail naming the file and what it reached.
#   cmake -DCHECKER=<CheckIncludes.cmake> -DRULES=<DEPS> -DWORK=<scratch folder> -P check_includes_test.cmake
cmake_minimum_required(VERSION 3.25)

# expectation | including file | include line's name | file it lands on
set(cases
  "pass|app/cards/CardPages.cpp|app/base/AppState.h|app/base/AppState.h"
  "pass|app/cards/CardPages.cpp|app/base/MainServices.h|app/base/MainServices.h"
  "pass|app/cards/CardPages.cpp|CardPages.h|app/cards/CardPages.h"
  "pass|app/cards/CardPages.cpp|app/core/CardBlob.h|app/core/CardBlob.h"
  "pass|app/drill/Drill.cpp|sound/AudioEngine.h|sound/AudioEngine.h"
  "pass|app/wordlist/WordList.cpp|platform/ui/ElXTree.h|platform/ui/ElXTree.h"
  "pass|app/shell/uorv.cpp|app/reading/ReadingModes.h|app/reading/ReadingModes.h"
  "pass|app/main.cpp|app/shell/uorv.h|app/shell/uorv.h"
  "pass|platform/richview/lang/RVALangGerman.cpp|platform/richview/RVALanguages.h|platform/richview/RVALanguages.h"
  "pass|sound/WavFile.cpp|platform/audio/Bass.h|platform/audio/Bass.h"
  "pass|tests/app/any_test.cpp|app/shell/uorv.h|app/shell/uorv.h"
  "pass|app/cards/CardPages.cpp|QString|"
  "fail|platform/ui/EngineHooks.h|sound/DecodeSampleData.h|sound/DecodeSampleData.h"
  "fail|platform/core/MessageHook.cpp|platform/audio/Bass.h|platform/audio/Bass.h"
  "fail|platform/audio/Bass.cpp|platform/ui/Application.h|platform/ui/Application.h"
  "fail|platform/richview/RichView.cpp|app/graphics/uresource.h|app/graphics/uresource.h"
  "fail|dictionary/DBQuarrin.cpp|platform/ui/MessageBox.h|platform/ui/MessageBox.h"
  "fail|sound/WavFile.cpp|dictionary/DBQuarrin.h|dictionary/DBQuarrin.h"
  "fail|app/cards/CardPages.cpp|app/reading/ReadingModes.h|app/reading/ReadingModes.h"
  "fail|app/cards/CardPages.cpp|../reading/ReadingModes.h|app/reading/ReadingModes.h"
  "fail|app/wordlist/WordList.cpp|app/shell/uorv.h|app/shell/uorv.h"
  "fail|app/core/CardBlob.cpp|app/graphics/uresource.h|app/graphics/uresource.h"
  "fail|app/base/AppState.cpp|app/shell/uorv.h|app/shell/uorv.h"
  "fail|app/newunit/New.cpp|platform/core/SysUtils.h|platform/core/SysUtils.h"
)

set(failures 0)
set(index 0)
foreach(entry IN LISTS cases)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 expect)
  list(GET fields 1 source)
  list(GET fields 2 name)
  list(LENGTH fields field_count)
  set(target "")
  if(field_count GREATER 3)
    list(GET fields 3 target)
  endif()
  set(tree "${WORK}/case${index}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${source}" "#pragma once\n  #  include \"${name}\" // planted\nint x;\n")
  if(NOT target STREQUAL "" AND NOT target STREQUAL source)
    file(WRITE "${tree}/${target}" "#pragma once\n")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${tree} -DRULES=${RULES} -P "${CHECKER}"
    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(problem "")
  if(expect STREQUAL "pass" AND NOT code EQUAL 0)
    set(problem "was refused")
  elseif(expect STREQUAL "fail")
    if(code EQUAL 0)
      set(problem "was let through")
    elseif(source MATCHES "^app/newunit/")
      if(NOT output MATCHES "app/newunit/New.cpp: no rule")
        set(problem "failed without naming the folder that has no rule")
      endif()
    else()
      string(FIND "${output}" "${source}: #include \"${name}\"" at_source)
      string(FIND "${output}" "may not include ${target}" at_target)
      if(at_source LESS 0 OR at_target LESS 0)
        set(problem "failed without naming the file and the include")
      endif()
    endif()
  endif()
  if(NOT problem STREQUAL "")
    message("case ${index}: ${source} including \"${name}\" ${problem}:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# A typo in the allow-list must not quietly allow or refuse anything.
set(tree "${WORK}/bad-rules")
file(REMOVE_RECURSE "${tree}")
file(WRITE "${tree}/sound/WavFile.cpp" "#include \"platform/core/SysUtils.h\"\n")
file(WRITE "${tree}/platform/core/SysUtils.h" "#pragma once\n")
file(WRITE "${tree}/DEPS" "@base = platform/core\nsound: @bsae .\nplatform/core: .\nthis line has no colon\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${tree} -DRULES=${tree}/DEPS -P "${CHECKER}"
  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(code EQUAL 0 OR NOT output MATCHES "unknown group @bsae" OR NOT output MATCHES "cannot read the line \"this line has no colon\"")
  message("a malformed allow-list was not reported:\n${output}")
  math(EXPR failures "${failures} + 1")
endif()

# Build folders inside the tree are not read.
set(tree "${WORK}/with-build")
file(REMOVE_RECURSE "${tree}")
file(WRITE "${tree}/build/CMakeCache.txt" "")
file(WRITE "${tree}/build/generated/Wrong.cpp" "#include \"sound/WavFile.h\"\n")
file(WRITE "${tree}/sound/WavFile.h" "#pragma once\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${tree} -DRULES=${RULES} -P "${CHECKER}"
  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT code EQUAL 0)
  message("a build folder inside the tree was read:\n${output}")
  math(EXPR failures "${failures} + 1")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the include checker went wrong")
endif()
list(LENGTH cases case_count)
message(STATUS "the include checker passed ${case_count} planted includes and its error cases")
