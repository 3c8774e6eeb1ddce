brm_gtest(platform_gui_test GUI
  SOURCES controls_test.cpp canvas_test.cpp window_test.cpp menu_test.cpp picture_test.cpp dialogs_test.cpp
  LIBS brm_platform)
