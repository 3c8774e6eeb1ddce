brm_gtest(app_menu_bar_test SOURCES menu_bar_test.cpp LIBS brm_gui GUI)
