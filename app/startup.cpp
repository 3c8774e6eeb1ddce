// The start-up sequence. The order is fixed: each step uses what the ones
// before it made (the menu bar must exist before the main window shares it).
#include "app/startup.h"

#include <exception>
#include <iostream>

#include "app/app.h"
#include "platform/application.h"
#include "platform/private_folder.h"
#include "window/file_types.h"
#include "window/window1.h"

namespace {

int gArgc = 0;
char** gArgv = nullptr;
int gExitCode = 0;

}  // namespace

void _InitFileTypes() { FileTypes::_Initialize(); }

void _NewAppInstance() { App::create(); }

void _ApplicationAddMenuHandlers() {
  App& app = App::instance();
  app.bindMenuHandler("FileReset", [&app] { return app._FileReset_Action(); });
  app.bindMenuHandler("AppleAbout", [&app] { return app._AppleAbout_Action(); });
  app.bindMenuHandler("FormatsReset", [&app] { return app._FormatsReset_Action(); });
  app.bindMenuHandler("HelpGotowebsite", [&app] { return app._HelpGotowebsite_Action(); });
}

// The window stays with the framework; the reference is not kept.
void _MakeDefaultView() { Window1::instance(); }

// Nothing is caught here: a failing step ends start-up, and the framework
// reports it and ends the program.
void _Startup() {
  _InitFileTypes();
  _NewAppInstance();
  _ApplicationAddMenuHandlers();
  _MakeDefaultView();
}

void _Main() {
  try {
    gExitCode = pf::runApplication(gArgc, gArgv, _Startup);
  } catch (const std::exception& e) {
    std::cerr << "Brindlemark: " << e.what() << '\n';
    gExitCode = 1;
  } catch (...) {
    std::cerr << "Brindlemark: unexpected failure\n";
    gExitCode = 1;
  }
}

int runBrindlemark(int argc, char** argv) {
  gArgc = argc;
  gArgv = argv;
  // What a run killed outright (SIGKILL, a crash) left in the temporary folder.
  pf::removeFoldersOfEndedRuns();
  _Main();
  FileTypes::_Finalize();
  return gExitCode;
}
