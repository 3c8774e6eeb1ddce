# The settings-reader fuzzer, built by clang outside the g++ build and run briefly.
add_test(NAME settings_fuzz
         COMMAND bash ${BRM_TEST_DIR}/run_settings_fuzz.sh ${PROJECT_SOURCE_DIR}
                 ${PROJECT_BINARY_DIR}/fuzz/settings 20)
set_tests_properties(settings_fuzz PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS fuzz)
