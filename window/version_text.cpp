// The running program's version text, from the version numbers the build
// gives the program.
#include "output/version.h"
#include "window/globals_window.h"

namespace Globals {

std::string SetVersion() {
  return output::SetVersion(BRM_VERSION_MAJOR, BRM_VERSION_MINOR, BRM_VERSION_BUG);
}

}  // namespace Globals
