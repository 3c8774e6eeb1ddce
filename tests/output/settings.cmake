brm_gtest(settings_test SOURCES settings_test.cpp LIBS brm_output)
