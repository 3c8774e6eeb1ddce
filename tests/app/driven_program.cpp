// The real program, started as it starts, with a scripted user: once the
// application's Open event has run it types an entry, draws, and runs one
// command as a user choosing it would, then quits as File > Quit does. It
// tells on standard output what the program told the user. The tests run it
// as a child process to see what signals, limits and crashes do to the
// program, with nothing of the test's own in its process settings.
//
//   driven_program save-as PATH   File > Save As, the save dialog answering PATH
//   driven_program export PATH    File > Export to PATH (Ghostscript from the PATH)
//   driven_program idle           nothing: it waits to be stopped
//   driven_program frozen         the window stops answering for 30 s, as a
//                                 program stuck in a long call does
//
// Lines written: "ready" once the window is up, "error: <message>" for each
// message the program showed, "done" after the command, which then quits
// unless the program was asked to stop meanwhile, and "shut down" once the
// program has quit as Quit quits it (its event loop ended, before Qt goes
// down): a program that a signal ends without that clean quit never writes it.
//
// With BRM_KILL_AT_SYNC_IN=FOLDER in its environment, the process kills itself
// (SIGKILL) the first time it syncs a regular file in FOLDER: a crash after the
// bytes were written and before the file was given its name. With
// BRM_NAMED_TEMPORARY=1 it writes files as where the file system has no
// unnamed files, through a hidden temporary name.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QTimer>

#include "app/startup.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/file_writer.h"
#include "tests/fixtures/dialogs_double.h"
#include "window/window1.h"

namespace {

std::string command, target;
DialogsDouble* answers = nullptr;

bool inKillFolder(int fd) {
  static const char* folder = std::getenv("BRM_KILL_AT_SYNC_IN");
  if (!folder || !*folder) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char link[4096];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(self.c_str(), link, sizeof link - 1);
  if (n <= 0) return false;
  const std::string where(link, size_t(n));
  const std::string prefix = std::string(folder) + "/";
  return where.compare(0, prefix.size(), prefix) == 0;
}

void say(const std::string& line) { std::cout << line << std::endl; }

void runCommand() {
  Window1& w = Window1::instance();
  w.find<pf::TextField>(entryFieldName(1)).setText("1234");
  w.redraw();
  say("ready");
  if (command == "save-as") {
    answers->saveAnswer = target;
    w._FileSave_Action();
  } else if (command == "export") {
    answers->saveAnswer = target;
    w._FileExport_Action();
  } else if (command == "idle") {
    return;
  } else if (command == "frozen") {
    for (int i = 0; i < 300; ++i) ::usleep(100000);  // each signal cuts one short
  }
  for (const std::string& e : answers->errors) say("error: " + e);
  answers->errors.clear();
  say("done");
  // A stop request that came during the command has asked for its own exit.
  if (!pf::Application::requestedExit()) pf::Application::quit(0);
}

// Runs the command once the application has opened (the program's own Open
// event comes from the event loop, after start-up).
void whenOpened() {
  auto* poll = new QTimer(QCoreApplication::instance());
  QObject::connect(poll, &QTimer::timeout, poll, [poll] {
    if (!pf::Application::exists() || !pf::Application::current().opened()) return;
    poll->stop();
    poll->deleteLater();
    runCommand();
  });
  poll->start(10);
}

}  // namespace

// Every fsync of the program comes here first (the program's own code is linked
// into this executable, so its calls bind to this definition).
extern "C" int fsync(int fd) {
  if (inKillFolder(fd)) ::kill(::getpid(), SIGKILL);
  return int(::syscall(SYS_fsync, fd));
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: driven_program save-as|export PATH | idle\n";
    return 2;
  }
  command = argv[1];
  if (argc > 2) target = argv[2];
  // Off screen unless a window system is named (a test of a real X server names xcb).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (const char* named = std::getenv("BRM_NAMED_TEMPORARY"); named && std::string(named) == "1")
    pf::files::writeThroughNamedTemporaryForTests(true);
  auto dialogs = std::make_unique<DialogsDouble>();
  answers = dialogs.get();
  pf::setDialogs(std::move(dialogs));
  qAddPreRoutine(whenOpened);
  pf::atQtShutdown([] { say("shut down"); });
  char* programArgs[] = {argv[0], nullptr};
  return runBrindlemark(1, programArgs);
}
