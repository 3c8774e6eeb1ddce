// The running program's version text, from the numbers the build gave the
// application object.
#include "output/version.h"
#include "platform/application.h"
#include "window/globals_window.h"

namespace Globals {

std::string SetVersion() {
  const pf::Application& app = pf::Application::current();
  return output::SetVersion(app.majorVersion(), app.minorVersion(), app.bugVersion());
}

}  // namespace Globals
