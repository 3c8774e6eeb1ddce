brm_gtest(files_test
  SOURCES files_save_test.cpp files_open_test.cpp files_export_print_test.cpp files_menu_test.cpp
          print_dialog_test.cpp
  LIBS brm_gui GUI)
