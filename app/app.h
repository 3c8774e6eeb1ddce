// The application object: answers the menu items that belong to no window and
// sets the document's start-up defaults when the application opens.
#pragma once

#include "platform/application.h"

class App : public pf::Application {
 public:
  // The registered application object; made as create() makes it when
  // there is none yet, so that code run without the start-up sequence (tests
  // of one part) finds it too.
  static App& instance();
  // Makes a new application object sharing the one menu bar, registers it
  // and keeps it in place of any before it.
  static App& create();

  void Event_Open() override;
  void Event_EnableMenuItems() override;
  void Event_OpenDocument(const std::string& path) override;

  bool _FileReset_Action();
  bool _AppleAbout_Action();
  bool _FormatsReset_Action();
  bool _HelpGotowebsite_Action();

  // Every start-up default of the document, the field limits and the unit constants.
  virtual void SetInitialState();
};
