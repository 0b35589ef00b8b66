# Shared settings for every target of the project.

function(orvana_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter>)
endfunction()

# orvana_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(orvana_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  # Includes name their folder from the root ("platform/core/Classes.h"); which folder may
  # include which is held by the include_layering test against DEPS.
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  orvana_warnings(${name})
  if(ORVANA_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  endif()
endfunction()

# orvana_test(name SOURCES ... LIBS ... [FULL_STACKS]): one GoogleTest executable, one CTest
# entry. Tests run headless: no display, no sound card. FULL_STACKS: in a sanitizer build, the
# whole stack of every allocation is taken (slow), for tests whose leak reports inside Qt
# would otherwise be cut off at Qt's first frame and not be known as Qt's own.
function(orvana_test name)
  cmake_parse_arguments(ARG "FULL_STACKS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ORVANA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  orvana_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  # Each test's scratch files (GoogleTest's TempDir) in a folder of its own build: test
  # programs of other builds running at the same time never share a file name.
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/scratch/${name}")
  file(MAKE_DIRECTORY "${scratch}")
  set(env "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;TEST_TMPDIR=${scratch}")
  if(ORVANA_SANITIZE)
    # Full reports, and the system libraries' own leaks left out (see the file).
    set(asan "detect_stack_use_after_return=1:strict_string_checks=1")
    if(ARG_FULL_STACKS)
      string(APPEND asan ":fast_unwind_on_malloc=0")
    endif()
    list(APPEND env
      "ASAN_OPTIONS=${asan}"
      "UBSAN_OPTIONS=print_stacktrace=1"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
      "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()

# orvana_fuzzer(name SOURCES ... LIBS ...): a libFuzzer target, built with ORVANA_FUZZ only.
function(orvana_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ORVANA_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # Every sanitizer report stops the run as a crash, so the fuzzing fails on it.
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  add_dependencies(fuzzers ${name})
endfunction()

# orvana_benchmark(name SOURCES ... LIBS ...): a Google Benchmark executable. Run by hand it
# measures at full size; CTest runs it once at its small size (ORVANA_BENCH_SMALL) under a short
# time limit, so a benchmark that breaks, reports an error or hangs fails the tests.
function(orvana_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  orvana_warnings(${name})
  add_test(NAME ${name}_small COMMAND ${name} --benchmark_min_time=0.001)
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/scratch/${name}")
  file(MAKE_DIRECTORY "${scratch}")
  # A benchmark that skips with an error still ends with status 0: its report fails the test.
  set_tests_properties(${name}_small PROPERTIES
    ENVIRONMENT "ORVANA_BENCH_SMALL=1;QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;TMPDIR=${scratch}"
    TIMEOUT 60 FAIL_REGULAR_EXPRESSION "ERROR OCCURRED" LABELS benchmark)
endfunction()

# Adds each listed sub-folder that has a CMakeLists.txt.
function(orvana_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
