// The program's failures and the one place they end: every call from Qt into
// program code goes through guard(), which catches what the program throws,
// tells the user in a message and lets the program go on.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace pf {

// A missing object was used: a control looked up by a name the window lacks,
// a window or picture that is not there.
class NilObjectException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be created, written, opened or read. The message names the
// file and the reason in plain words.
class IOException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shows the message to the user (through the dialogs in use, so tests can
// capture it). Never throws.
void reportError(const std::string& message);

// Runs fn; anything it throws is reported and swallowed.
void guard(const std::function<void()>& fn);

// The same for handlers that answer a value: on an exception, `fallback`.
template <class T>
T guarded(const std::function<T()>& fn, T fallback) {
  T result = fallback;
  guard([&] { result = fn(); });
  return result;
}

}  // namespace pf
