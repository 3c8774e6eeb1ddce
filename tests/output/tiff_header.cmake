brm_gtest(tiff_header_test SOURCES tiff_header_test.cpp LIBS brm_output)
