# Instrumented builds, each in a build folder of its own (see the Makefile):
# - NIMBREL_SANITIZE: every target of ours with ASan and UBSan; a UBSan finding stops the
#   program, so a test that triggers one fails.
# - NIMBREL_FUZZ: clang with libFuzzer's coverage, ASan and UBSan on every target of ours;
#   tests/fuzz links its targets with the fuzzer's own main.
if(NIMBREL_SANITIZE AND NIMBREL_FUZZ)
  message(FATAL_ERROR "NIMBREL_SANITIZE and NIMBREL_FUZZ are separate builds")
endif()

set(NIMBREL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
if(NIMBREL_SANITIZE)
  add_compile_options(${NIMBREL_SANITIZER_FLAGS})
  add_link_options(${NIMBREL_SANITIZER_FLAGS})
endif()

if(NIMBREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "NIMBREL_FUZZ needs clang (CXX=clang++)")
  endif()
  # clang 14 cannot emit the function-type check of -fsanitize=function for coroutine frames
  # together with the fuzzer's coverage ("Cannot represent a difference across sections").
  add_compile_options(${NIMBREL_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link -fno-sanitize=function)
  add_link_options(${NIMBREL_SANITIZER_FLAGS})
endif()

# The run-time settings of a sanitized test, for set_tests_properties(ENVIRONMENT).
set(NIMBREL_SANITIZER_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tests/sanitizers")
set(NIMBREL_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0"
  "LSAN_OPTIONS=suppressions=${NIMBREL_SANITIZER_SUPPRESSIONS}/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${NIMBREL_SANITIZER_SUPPRESSIONS}/ubsan.supp")
