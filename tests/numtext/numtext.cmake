brm_gtest(numtext_test SOURCES numtext_test.cpp LIBS brm_numtext)
