// The application object: answers the menu items that belong to no window and
// sets the document's start-up defaults when the application opens.
#pragma once

#include "platform/application.h"

class App : public pf::Application {
 public:
  // The registered application object.
  static App& instance();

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
