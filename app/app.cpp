#include "app/app.h"

#include <memory>

#include "app/about_window.h"
#include "app/settings.h"
#include "app/templates.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menu.h"
#include "window/alert_window.h"
#include "window/menu_bar.h"

namespace {

std::unique_ptr<App>& theApp() {
  static std::unique_ptr<App> app;
  return app;
}

}  // namespace

App& App::create() {
  auto app = std::make_unique<App>();
  app->setMenuBar(&Menu::instance());
  // The program's own icon on its windows and their dialogs, in place of the
  // desktop's icon for a program without one.
  if (const pf::PicturePtr icon = Brindle64()) pf::setApplicationIcon(*icon);
  app->registerAsApplication();
  theApp() = std::move(app);
  return *theApp();
}

App& App::instance() {
  if (!pf::Application::exists()) create();
  auto* app = dynamic_cast<App*>(&pf::Application::current());
  if (!app)
    throw pf::NilObjectException("The application object is not the Brindlemark application.");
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
