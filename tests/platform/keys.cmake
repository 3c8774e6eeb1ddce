brm_gtest(platform_keys_test GUI SOURCES keys_test.cpp LIBS brm_platform)
