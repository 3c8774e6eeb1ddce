# The settings-reader fuzzer, built by clang outside the g++ build and run
# briefly; more briefly in the sanitized build, whose suite runs after the
# plain one and builds the same fuzzer.
if(BRM_SANITIZE)
  set(BRM_FUZZ_DEFAULT_SECONDS 3)
else()
  set(BRM_FUZZ_DEFAULT_SECONDS 20)
endif()
set(BRM_FUZZ_SECONDS ${BRM_FUZZ_DEFAULT_SECONDS} CACHE STRING "Seconds the settings fuzzer runs under ctest")
add_test(NAME settings_fuzz
         COMMAND bash ${BRM_TEST_DIR}/run_settings_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${PROJECT_BINARY_DIR}/fuzz/settings ${BRM_FUZZ_SECONDS})
set_tests_properties(settings_fuzz PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS fuzz)
