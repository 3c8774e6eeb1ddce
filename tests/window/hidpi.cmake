# Its own main: the offscreen platform with an ordinary and a 2x screen.
add_executable(hidpi_test ${BRM_TEST_DIR}/hidpi_test.cpp ${BRM_TEST_DIR}/two_screens_main.cpp)
target_link_libraries(hidpi_test PRIVATE brm_gui GTest::gtest Qt6::Test)
target_include_directories(hidpi_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(hidpi_test PRIVATE BRM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(hidpi_test DISCOVERY_MODE PRE_TEST)
add_test(NAME whole:hidpi_test COMMAND hidpi_test)
set_tests_properties(whole:hidpi_test PROPERTIES LABELS whole TIMEOUT 600)
