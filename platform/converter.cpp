#include "platform/converter.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/internal.h"
#include "platform/pdf.h"
#include "platform/window.h"

namespace pf {

using detail::qs;
using detail::ss;

namespace {

bool running = false;

struct RunningFlag {
  bool outer = running;
  RunningFlag() { running = true; }
  ~RunningFlag() { running = outer; }
};

// What became of one run of the converter.
struct Run {
  bool started = false;
  bool cancelled = false;
  bool succeeded = false;  // ended by itself with exit code 0
  bool crashed = false;
  QString error;  // why it did not start
  ConverterOutput output;
};

void keep(ConverterOutput& kept, const QByteArray& chunk) {
  kept.add({chunk.constData(), size_t(chunk.size())});
}

// The kernel kills the converter when its parent goes, however it goes. The
// signal follows the thread that started the converter, which is the GUI
// thread, as long-lived as the program. A parent that had already gone when
// the converter asked for it is no longer its parent. The converter leads a
// process group of its own, so that stopping it also stops what it started
// (a "gs" that is a wrapper script runs the real one as its child), and a
// Ctrl+C in the program's terminal reaches the program, which stops it. The
// program ignores SIGXFSZ for its own writes; the converter gets it back at
// its default, so that past a file-size limit it is stopped, and the failure
// reported, instead of going on to end well with a PDF cut short.
// Runs between fork and exec, so it makes only async-signal-safe calls.
void dieWithTheProgram(QProcess& proc) {
  const pid_t parent = ::getpid();
  proc.setChildProcessModifier([parent] {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGXFSZ, &byDefault, nullptr);
  });
}

// Sends the signal to the converter's process group: the converter and
// everything it started, whether or not the converter itself still runs.
// The group's id is the converter's pid, which stays taken while any
// process of the group lives.
void signalConverter(pid_t group, int sig) {
  if (group > 0) ::kill(-group, sig);
}

bool groupLives(pid_t group) { return group > 0 && (::kill(-group, 0) == 0 || errno == EPERM); }

// The converter was stopped and has ended, but what it started may live on
// (a child that ignores SIGTERM): once the kill delay since the stop has
// passed, the group gets SIGKILL, so that nothing of it outlives the
// conversion, or the program. The wait ends early once the whole group has
// ended. Events other than the user's go on meanwhile, unless the
// application is quitting.
void endTheRestOfTheGroup(pid_t group, const QElapsedTimer& sinceStop, bool quitting) {
  while (groupLives(group) && sinceStop.elapsed() < kConverterKillDelayMs) {
    if (!quitting) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ::usleep(10000);
  }
  if (groupLives(group)) signalConverter(group, SIGKILL);
}

QProgressDialog* makeProgressDialog() {
  const Window* front = Window::front();
  QWidget* parent = front ? detail::existingHost(*front) : nullptr;
  auto* d = new QProgressDialog(parent);
  // Plain text, as every message the program shows: a label would take markup for rich text.
  auto* label = new QLabel(QStringLiteral("Making the PDF file…"), d);
  label->setTextFormat(Qt::PlainText);
  d->setLabel(label);
  d->setCancelButtonText(QStringLiteral("Cancel"));
  d->setRange(0, 0);
  d->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  d->setAutoReset(false);
  d->setAutoClose(false);
  d->setMinimumDuration(0);
  if (front) d->setWindowTitle(qs(front->props().title));
  return d;
}

// Runs the program to its end while the event loop goes on. Until the dialog
// shows, and again once Cancel was pressed, the loop takes no user input: the
// window does nothing while it waits, and a command cannot start.
Run run(const QString& program, const QStringList& arguments) {
  Run r;
  QProcess proc;
  proc.setProcessChannelMode(QProcess::MergedChannels);
  proc.setStandardInputFile(QProcess::nullDevice());
  dieWithTheProgram(proc);
  QEventLoop loop;
  QTimer showLater, killLater;
  showLater.setSingleShot(true);
  killLater.setSingleShot(true);
  QPointer<QProgressDialog> progress;
  bool ended = false, dialogDue = false, killed = false;
  pid_t group = 0;
  QElapsedTimer sinceStop;

  QObject::connect(&proc, &QProcess::readyReadStandardOutput,
                   [&] { keep(r.output, proc.readAllStandardOutput()); });
  QObject::connect(&proc, &QProcess::finished, [&] {
    ended = true;
    loop.quit();
  });
  QObject::connect(&showLater, &QTimer::timeout, [&] {
    dialogDue = true;
    loop.quit();
  });
  const auto killGroup = [&] {
    signalConverter(group, SIGKILL);
    killed = true;
  };
  QObject::connect(&killLater, &QTimer::timeout, killGroup);
  // Asks the converter and what it started to end; the kill delay starts.
  const auto stop = [&] {
    r.cancelled = true;
    signalConverter(group, SIGTERM);
    sinceStop.start();
  };
  const auto cancel = [&] {
    if (r.cancelled || ended) return;
    stop();
    killLater.start(kConverterKillDelayMs);
    loop.quit();
  };

  proc.start(program, arguments);
  if (!proc.waitForStarted(-1)) {
    r.error = proc.errorString();
    return r;
  }
  r.started = true;
  // It made itself the leader of its group before it started (see dieWithTheProgram).
  group = pid_t(proc.processId());
  const RunningFlag flag;
  showLater.start(kConverterDialogDelayMs);
  bool quitting = false;
  while (!ended) {
    if (dialogDue && !progress && !r.cancelled) {
      progress = makeProgressDialog();
      QObject::connect(progress, &QProgressDialog::canceled, cancel);
      QObject::connect(progress, &QDialog::rejected, cancel);
      progress->show();
    }
    const bool userInput = progress && !r.cancelled;
    if (loop.exec(userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) < 0) {
      // The application is quitting: no event loop runs any more, so no signal
      // would end this wait. Stop the converter here, as a cancel does.
      quitting = true;
      if (!r.cancelled) stop();
      const qint64 left = kConverterKillDelayMs - sinceStop.elapsed();
      if (killed || !proc.waitForFinished(int(std::max<qint64>(left, 0)))) {
        if (!killed) killGroup();
        proc.waitForFinished(-1);
      }
      break;
    }
  }
  if (r.cancelled && !killed) endTheRestOfTheGroup(group, sinceStop, quitting);
  delete progress.data();
  keep(r.output, proc.readAllStandardOutput());
  r.crashed = proc.exitStatus() == QProcess::CrashExit;
  r.succeeded = !r.cancelled && !r.crashed && proc.exitCode() == 0;
  return r;
}

// The converter's PDF, or nothing when it left none that can be read.
std::string readPdf(const std::string& path) {
  try {
    return files::readAll(path);
  } catch (const IOException&) {
    return {};
  }
}

}  // namespace

bool converterRunning() { return running; }

ConverterResult convertToPdfWithGhostscript(const std::string& psPath, const std::string& pdfPath) {
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  if (gs.isEmpty())
    return {false, "The PDF file cannot be made: Ghostscript (\"gs\") is not installed."};
  return convertToPdfWith(ss(gs), psPath, pdfPath);
}

ConverterResult convertToPdfWith(const std::string& program, const std::string& psPath,
                                 const std::string& pdfPath) {
  // Ghostscript reads "%" in an output name as a page-number pattern.
  const QString out = qs(pdfPath).replace('%', QStringLiteral("%%"));
  const Run r = run(qs(program), {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                  "-dEPSCrop", "-sOutputFile=" + out, qs(psPath)});
  if (!r.started) return {false, "The PDF file cannot be made: " + ss(r.error)};
  // A converter that meets a full disk can still end with 0, leaving a PDF cut short.
  const std::string made = r.succeeded ? readPdf(pdfPath) : std::string();
  if (isWholePdf(made)) return {true, {}};
  // A failed or stopped run can leave a blank or partial PDF behind; it is no result.
  QFile::remove(qs(pdfPath));
  if (r.cancelled) return {false, "The PDF file was not made: the conversion was cancelled.", true};
  // The caller's files lie in a folder of its own, whose path means nothing to
  // the user: the output names them by what they are.
  ConverterOutput said = r.output;
  said.nameAs(psPath, "the document");
  said.nameAs(pdfPath, "the PDF file");
  std::string output;
  for (const std::string& line : said.lines()) output += (output.empty() ? "" : "\n") + line;
  const std::string why =
      !made.empty()     ? "Ghostscript ended before the PDF file was whole; the disk may be full."
      : !output.empty() ? output
      : r.crashed       ? "Ghostscript stopped unexpectedly."
                        : "Ghostscript could not convert the document.";
  return {false, "The PDF file could not be made: " + why};
}

}  // namespace pf
