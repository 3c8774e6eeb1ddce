brm_gtest(app_startup_test SOURCES startup_test.cpp LIBS brm_gui GUI)
