brm_gtest(editing_test
  SOURCES editing_entries_test.cpp editing_swatches_test.cpp editing_steppers_test.cpp
          editing_pictures_test.cpp
  LIBS brm_gui GUI)
