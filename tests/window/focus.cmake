brm_gtest(focus_test SOURCES focus_detour_test.cpp LIBS brm_gui GUI)
