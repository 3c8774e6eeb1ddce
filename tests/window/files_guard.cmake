brm_gtest(files_guard_test SOURCES files_guard_test.cpp LIBS brm_gui GUI)
