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

# The run-time settings of a sanitized test, for set_tests_properties(ENVIRONMENT). The
# suppression files say why each entry is there.
set(NIMBREL_SANITIZER_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tests/sanitizers")
set(NIMBREL_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1"
  "LSAN_OPTIONS=suppressions=${NIMBREL_SANITIZER_SUPPRESSIONS}/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${NIMBREL_SANITIZER_SUPPRESSIONS}/ubsan.supp")
# The web engine runs inside our process but is built without the sanitizers: its own code
# frees objects with a sized delete of another size than it allocated them with (seen in
# ~WebContentsAdapter, deep in the engine), which ASan reports at every page teardown.
# That check is off for tests that run the engine; our own code keeps it in the core tests.
set(NIMBREL_WEBENGINE_ASAN_OPTIONS "new_delete_type_mismatch=0")
# Qt's GLX integration loads the software GL driver and unloads it before the leak check,
# so what the driver keeps could not even be named, let alone suppressed: tests that run
# the engine under the sanitizers draw without GL (the engine already runs without a GPU).
set(NIMBREL_WEBENGINE_SANITIZER_ENVIRONMENT "QT_XCB_GL_INTEGRATION=none" "QT_QUICK_BACKEND=software")
