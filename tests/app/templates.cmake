brm_gtest(app_templates_test SOURCES templates_test.cpp LIBS brm_gui GUI)
