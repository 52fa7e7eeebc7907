# kelvo_add_test(<name> SOURCES <files...> LIBS <libs...> [LABELS <labels...>]
#                [ASAN_OPTIONS <options>])
# One GoogleTest executable, run by CTest as one test. Leaks of the Open
# Inventor reader's and the STEP interface's one-time set-up are suppressed
# (support/lsan.supp). ASAN_OPTIONS adds ":"-separated AddressSanitizer options.
function(kelvo_add_test name)
  cmake_parse_arguments(T "" "ASAN_OPTIONS" "SOURCES;LIBS;LABELS" ${ARGN})
  set(asan_options "halt_on_error=1:detect_leaks=1:abort_on_error=0")
  if(T_ASAN_OPTIONS)
    string(APPEND asan_options ":${T_ASAN_OPTIONS}")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kelvo_testsupport GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set(labels unit ${T_LABELS})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=${asan_options};UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/kelvo_base/tests/support/lsan.supp")
endfunction()
