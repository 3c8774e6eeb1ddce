// The running program's version text, from the numbers the build gave the
// application object.
#include "app/app.h"
#include "output/version.h"
#include "window/globals_window.h"

namespace Globals {

std::string SetVersion() {
  const App& app = App::instance();
  return output::SetVersion(app.majorVersion(), app.minorVersion(), app.bugVersion());
}

}  // namespace Globals
