#include "platform/errors.h"

#include <iostream>

#include "platform/dialogs.h"

namespace pf {

void reportError(const std::string& message) {
  // Also on standard error, so that a failure is seen where no dialog can show.
  std::cerr << message << std::endl;
  try {
    dialogs().showError(message);
  } catch (...) {
    // The error handler itself must never throw into Qt.
  }
}

void guard(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    reportError(e.what());
  } catch (...) {
    reportError("An unexpected error occurred.");
  }
}

}  // namespace pf
