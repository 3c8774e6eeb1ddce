brm_gtest(app_file_types_test SOURCES file_types_test.cpp LIBS brm_gui)
