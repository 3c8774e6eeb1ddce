brm_gtest(postscript_test SOURCES postscript_test.cpp LIBS brm_output)
