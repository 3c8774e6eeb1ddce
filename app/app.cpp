#include "app/app.h"

#include "app/about_window.h"
#include "app/menu_bar.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/templates.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menu.h"

App& App::instance() {
  // Start-up registers the App before anything asks for it; code that runs
  // without the start-up sequence (tests of one part) gets it made the same way.
  if (!pf::Application::exists()) _NewAppInstance();
  auto* app = dynamic_cast<App*>(&pf::Application::current());
  if (!app) throw pf::NilObjectException("The application object is not the Brindlemark application.");
  return *app;
}

void App::Event_Open() {
  SetInitialState();
  ScanTemplates();
}

// These never depend on the document, so they are enabled at every pass.
void App::Event_EnableMenuItems() {
  menus::enable(menus::FileOpen(), "FileOpen");
  menus::enable(menus::AppleAbout(), "AppleAbout");
  menus::enable(menus::HelpGotowebsite(), "HelpGotowebsite");
}

// Documents handed over by the desktop are ignored: File > Open is the way in.
void App::Event_OpenDocument(const std::string&) {}

bool App::_FileReset_Action() {
  SetInitialState();
  return false;
}

bool App::_AppleAbout_Action() {
  AboutWindow::instance().show();
  return false;
}

bool App::_FormatsReset_Action() {
  SetInitialState();
  return false;
}

bool App::_HelpGotowebsite_Action() {
  pf::guard([] { pf::dialogs().openUrl(settings::productPageUrl()); });
  return false;
}
