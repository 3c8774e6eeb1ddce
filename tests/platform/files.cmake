brm_gtest(platform_files_test SOURCES files_test.cpp LIBS brm_platform)
