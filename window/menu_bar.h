// The one menu bar, shared by the main window and the application object.
#pragma once

#include "platform/menu.h"

class Menu : public pf::MenuBar {
 public:
  // The one menu bar, built on first use.
  static Menu& instance();
  // Releases the bar before Qt goes down (and lets tests start afresh).
  static void release();

  Menu();

 private:
  void Untitled1();  // File
  void Untitled2();  // Edit
  void Untitled3();  // Formats
  void Untitled4();  // Help
};

// A further element of the Formats menu's template items; it installs itself
// in the application's menu bar as the next element.
class FormatsTemplateName : public pf::MenuItem {
 public:
  // Creates the element, installs it in the menu bar and returns it.
  static pf::MenuItem& create();
  FormatsTemplateName();
};

// The items the program's code touches by name, looked up in the menu bar; nullptr if none.
namespace menus {
pf::MenuItem* FileOpen();
pf::MenuItem* AppleAbout();
pf::MenuItem* HelpGotowebsite();
pf::MenuItem* FormatsTemplateName(int index);

// Enables the item; a missing one is a wiring fault, so it throws
// NilObjectException naming the item rather than skipping it quietly.
void enable(pf::MenuItem* item, const char* name);
}  // namespace menus
