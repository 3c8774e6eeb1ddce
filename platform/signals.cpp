#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include <QSocketNotifier>

namespace pf {

namespace {

// What the handler may touch: plain values, set before it is installed.
volatile sig_atomic_t writeEnd = -1;
volatile sig_atomic_t pending[NSIG] = {};
struct sigaction earlier[NSIG];

extern "C" void onTerminationSignal(int sig) {
  const int savedErrno = errno;
  if (pending[sig]) {
    // Asked twice and the first is still not handled: the loop is not
    // running, so stop as if no handler were there.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
  pending[sig] = 1;
  const unsigned char byte = static_cast<unsigned char>(sig);
  if (writeEnd >= 0) {
    const ssize_t written = ::write(writeEnd, &byte, 1);
    (void)written;  // a full pipe already holds a wake-up
  }
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)) {
  if (writeEnd >= 0) throw std::logic_error("termination signals are handled already");
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("no pipe for the termination signals");
  writeEnd = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] { deliver(); });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls: a slow read or write elsewhere goes on instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int sig : kSignals) {
    pending[sig] = 0;
    ::sigaction(sig, &action, &earlier[sig]);
    // A signal the program was started to ignore (nohup, a background job of
    // a shell) stays ignored: whoever started it asked for that.
    if (earlier[sig].sa_handler == SIG_IGN) ::sigaction(sig, &earlier[sig], nullptr);
  }
}

TerminationSignals::~TerminationSignals() {
  for (int sig : kSignals) ::sigaction(sig, &earlier[sig], nullptr);
  writeEnd = -1;
  delete notifier_;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void TerminationSignals::deliver() {
  unsigned char byte = 0;
  while (::read(pipe_[0], &byte, 1) == 1) {
    pending[byte] = 0;
    if (onSignal_) onSignal_(byte);
  }
}

void ignoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace pf
