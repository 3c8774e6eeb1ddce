brm_gtest(window_test
  SOURCES window_layout_test.cpp window_events_test.cpp redraw_test.cpp engine_adapters_test.cpp
  LIBS brm_gui GUI)
