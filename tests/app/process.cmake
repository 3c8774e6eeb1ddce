# The real program with a scripted user, for the tests that run it as a child
# process. Its own main; the dialogs double answers the file dialogs.
add_executable(driven_program ${BRM_TEST_DIR}/driven_program.cpp)
target_link_libraries(driven_program PRIVATE brm_gui)
target_include_directories(driven_program PRIVATE ${PROJECT_SOURCE_DIR})

brm_gtest(app_process_test SOURCES process_test.cpp)
add_dependencies(app_process_test driven_program brindlemark)
target_compile_definitions(app_process_test PRIVATE
  BRM_PROGRAM="$<TARGET_FILE:brindlemark>" BRM_DRIVEN_PROGRAM="$<TARGET_FILE:driven_program>")
