brm_gtest(platform_converter_test GUI SOURCES converter_test.cpp LIBS brm_platform)
