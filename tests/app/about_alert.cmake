brm_gtest(app_about_alert_test SOURCES about_test.cpp alert_test.cpp LIBS brm_gui GUI)
