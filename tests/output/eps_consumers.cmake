brm_gtest(eps_consumers_test SOURCES eps_consumers_test.cpp LIBS brm_output)
