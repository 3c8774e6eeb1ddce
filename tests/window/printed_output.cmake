brm_gtest(printed_output_test
  SOURCES print_size_test.cpp one_ink_test.cpp box_limit_test.cpp
  LIBS brm_gui GUI)
