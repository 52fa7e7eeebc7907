# kelvo_add_test(<name> SOURCES <files...> LIBS <libs...> [LABELS <labels...>])
# One GoogleTest executable, run by CTest as one test. Leaks of the Open
# Inventor reader's one-time set-up are suppressed (support/lsan.supp).
function(kelvo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kelvo_testsupport GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set(labels unit ${T_LABELS})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/kelvo_base/tests/support/lsan.supp")
endfunction()
