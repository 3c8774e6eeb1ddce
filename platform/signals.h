// The Unix signals that would otherwise end the program without a word, or
// without its clean-up: a write past the file-size limit (SIGXFSZ), and the
// requests to stop from the session, a terminal or a service manager
// (SIGTERM, SIGINT, SIGHUP).
#pragma once

#include <csignal>
#include <functional>

class QSocketNotifier;

namespace pf {

// While an object lives, SIGTERM, SIGINT and SIGHUP call `onSignal` from the
// event loop, never from the signal handler itself: the handler only writes
// the signal's number into a pipe that a socket notifier watches. A second
// signal of a kind that arrives before the first was handled ends the
// process the default way, so a program whose loop is stuck still stops.
// A signal that was ignored when the object was made is never caught, not
// even for a moment (a program started with nohup keeps running when its
// terminal closes). One object at a time; the destructor puts the earlier
// handlers back, and then calls `onSignal` for every signal that was caught
// but not yet handled (one that came after the loop had ended), so none is
// lost.
class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void(int signal)> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // The signals handled.
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

 private:
  void passCaughtSignalsOn();
  std::function<void(int)> onSignal_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
};

// Ends the process by `sig` as if nothing had ever handled it, so that its
// parent sees a death by that signal (a shell stops its loop on a Ctrl+C, a
// service manager sees the stop it asked for): standard output and error are
// flushed, the signal's default action is restored and it is unblocked and
// raised. For a signal whose default is to end the process; does not return.
[[noreturn]] void endBySignal(int sig);

// Ignores SIGXFSZ for the rest of the process, so that a write past the
// file-size limit fails with EFBIG and the user reads why, instead of the
// program being killed with the document unsaved. (The converter starts
// with it at its default again; see converter.cpp.)
void ignoreFileSizeSignal();

}  // namespace pf
