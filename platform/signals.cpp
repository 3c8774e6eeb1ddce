#include "platform/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include <QSocketNotifier>

namespace pf {

namespace {

// What the handler may touch: lock-free atomics, and plain values set before
// it is installed.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> writeEnd{-1};
// Handlers between their first and last step, on any thread.
std::atomic<int> handlersRunning{0};
volatile sig_atomic_t pending[NSIG] = {};
struct sigaction earlier[NSIG];
bool installed[NSIG] = {};
bool watching = false;

extern "C" void onTerminationSignal(int sig) {
  const int savedErrno = errno;
  handlersRunning.fetch_add(1);
  if (pending[sig]) {
    // Asked twice and the first is still not handled: the loop is not
    // running, so stop as if no handler were there.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
  pending[sig] = 1;
  const unsigned char byte = static_cast<unsigned char>(sig);
  if (const int fd = writeEnd.load(); fd >= 0) {
    const ssize_t written = ::write(fd, &byte, 1);
    (void)written;  // a full pipe already holds a wake-up
  }
  handlersRunning.fetch_sub(1);
  errno = savedErrno;
}

bool ignored(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)) {
  if (watching) throw std::logic_error("termination signals are handled already");
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("no pipe for the termination signals");
  watching = true;
  writeEnd.store(pipe_[1]);
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] { passCaughtSignalsOn(); });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls: a slow read or write elsewhere goes on instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int sig : kSignals) {
    pending[sig] = 0;
    installed[sig] = false;
    ::sigaction(sig, nullptr, &earlier[sig]);
    // A signal the program was started to ignore (nohup, a background job of
    // a shell) stays ignored, and is never caught on the way: whoever started
    // the program asked for that.
    if (ignored(earlier[sig])) continue;
    ::sigaction(sig, &action, nullptr);
    installed[sig] = true;
  }
}

TerminationSignals::~TerminationSignals() {
  for (int sig : kSignals)
    if (installed[sig]) ::sigaction(sig, &earlier[sig], nullptr);
  // A handler that began before may still run, on another thread. Once the
  // write end is marked unusable and no handler is between its first and
  // last step, none can write any more: only then is the pipe closed, so
  // that no byte ever goes into a descriptor whose number was given again.
  writeEnd.store(-1);
  while (handlersRunning.load() != 0) ::sched_yield();
  delete notifier_;
  notifier_ = nullptr;
  passCaughtSignalsOn();
  ::close(pipe_[0]);
  ::close(pipe_[1]);
  watching = false;
}

void TerminationSignals::passCaughtSignalsOn() {
  unsigned char byte = 0;
  while (::read(pipe_[0], &byte, 1) == 1) {
    pending[byte] = 0;
    if (onSignal_) onSignal_(byte);
  }
}

void endBySignal(int sig) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(sig, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  // Only a signal whose default is not to end the process comes here.
  ::_exit(128 + sig);
}

void ignoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace pf
