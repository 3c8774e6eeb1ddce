#include "platform/application.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/internal.h"
#include "platform/menu.h"
#include "platform/picture.h"
#include "platform/signals.h"

#ifndef BRM_VERSION_MAJOR
#error "BRM_VERSION_MAJOR comes from the build"
#endif

namespace pf {

namespace {

// Not owned; the object's destructor clears it.
Application* registered = nullptr;
std::optional<int> exitAsked;
std::string folderOverride;

bool shutdownRegistered = false;

std::vector<std::function<void()>>& shutdownHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

// Windows and whatever the program keeps of Qt go while Qt is still there.
void shutdown() {
  shutdownRegistered = false;  // a later QApplication registers afresh
  detail::destroyAllWindows();
  // The list is emptied before the hooks run, so a hook may add another without disturbing this
  // loop, and a second shutdown does not repeat them.
  auto hooks = std::move(shutdownHooks());
  shutdownHooks().clear();
  for (auto& h : hooks) guard(h);
}

// Without a QApplication this does nothing; hooks already stored wait until a later call finds
// one.
void registerShutdown() {
  if (shutdownRegistered || !qApp) return;
  shutdownRegistered = true;
  qAddPostRoutine(shutdown);
}

// What the program prints on its own about the window system, as one line:
// control characters (a newline or an escape in DISPLAY, Qt's own line
// breaks) and line separators become spaces, other format characters go.
std::string oneLine(const QString& text) {
  QString line;
  for (const QChar c : text) {
    const QChar::Category category = c.category();
    if (category == QChar::Other_Control || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph)
      line += QLatin1Char(' ');
    else if (category != QChar::Other_Format)
      line += c;
  }
  return detail::ss(line.simplified());
}

std::string oneLine(const char* text) { return oneLine(QString::fromLocal8Bit(text)); }

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Holds Qt's messages back while the QApplication is made. Qt ends a program
// that cannot reach the window system with abort() (a core dump), after lines
// meant for whoever packaged it: a fatal message becomes one line that says
// what is wrong, with Qt's own reason from the messages held before it, and
// exit status 1. Otherwise the held messages go on as they came.
class HeldStartupMessages {
 public:
  explicit HeldStartupMessages(const char* argv0) {
    program() =
        argv0 && *argv0 ? oneLine(std::filesystem::path(argv0).filename().c_str()) : "brindlemark";
    held().clear();
    previous_ = qInstallMessageHandler(hold);
  }
  ~HeldStartupMessages() {
    qInstallMessageHandler(previous_);
    const std::lock_guard lock(heldLock());
    for (const Held& m : held()) {
      QMessageLogger log(m.file.c_str(), m.line, m.function.c_str(), m.category.c_str());
      if (m.type == QtDebugMsg)
        log.debug("%s", m.text.c_str());
      else if (m.type == QtInfoMsg)
        log.info("%s", m.text.c_str());
      else if (m.type == QtWarningMsg)
        log.warning("%s", m.text.c_str());
      else
        log.critical("%s", m.text.c_str());
    }
    held().clear();
  }
  HeldStartupMessages(const HeldStartupMessages&) = delete;
  HeldStartupMessages& operator=(const HeldStartupMessages&) = delete;

 private:
  struct Held {
    QtMsgType type;
    std::string file, function, category, text;
    int line;
  };
  static std::vector<Held>& held() {
    static std::vector<Held> messages;
    return messages;
  }
  // Qt may log from a thread of its own while it starts.
  static std::mutex& heldLock() {
    static std::mutex lock;
    return lock;
  }
  static std::string& program() {
    static std::string name;
    return name;
  }

  // Qt's reason: the warnings of its window-system layer so far (which
  // plugin it could not find or load, which display it could not connect
  // to), else the fatal message's first line. Other warnings of the start
  // (a missing runtime folder, say) are not why it failed.
  static std::string qtsReason(const QString& fatal) {
    std::string reason;
    const std::lock_guard lock(heldLock());
    for (const Held& m : held()) {
      if (m.type == QtDebugMsg || m.type == QtInfoMsg || !m.category.starts_with("qt.qpa"))
        continue;
      const std::string text = oneLine(detail::qs(m.text));
      if (!text.empty()) reason += (reason.empty() ? "" : "; ") + text;
    }
    return reason.empty() ? oneLine(fatal.section(QLatin1Char('\n'), 0, 0)) : reason;
  }

  static std::string why(const QString& fatal) {
    if (!fatal.contains(QLatin1String("platform plugin")))
      return oneLine(fatal.section(QLatin1Char('\n'), 0, 0));
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
      return "there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY "
             "is set); start it in a desktop session, or under xvfb-run";
    std::string where;
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"})
      if (isSet(variable))
        where += std::string(where.empty() ? "" : ", ") + variable + " is \"" +
                 oneLine(std::getenv(variable)) + "\"";
    return "the window system could not be reached (" + where + "): " + qtsReason(fatal);
  }

  static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
      const std::lock_guard lock(heldLock());
      held().push_back(
          {type, context.file ? context.file : "", context.function ? context.function : "",
           context.category ? context.category : "default", detail::ss(text), context.line});
      return;
    }
    const std::string line = program() + ": cannot start: " + why(text) + "\n";
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
    // Nothing of the program has started: there is nothing to save or close.
    ::_exit(1);
  }

  QtMessageHandler previous_ = nullptr;
};

}  // namespace

Application::Application() { registerShutdown(); }

// Destroying an object that is not the registered one leaves the registration alone.
Application::~Application() {
  if (registered == this) registered = nullptr;
}

Application& Application::current() {
  if (!registered) throw NilObjectException("There is no application object.");
  return *registered;
}

bool Application::exists() { return registered != nullptr; }

void Application::registerAsApplication() { registered = this; }

void Application::bindMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  handlers_[itemName] = std::move(handler);
}

std::function<bool()> Application::menuHandler(const std::string& itemName) const {
  auto it = handlers_.find(itemName);
  return it == handlers_.end() ? nullptr : it->second;
}

void Application::dispatch(MenuItem& item) { detail::dispatchMenuItem(item, this); }

void Application::raiseOpen() {
  // The destructor sets the flag, so opened() turns true even when Event_Open throws.
  struct MarkOpened {
    bool& flag;
    ~MarkOpened() { flag = true; }
  } mark{opened_};
  Event_Open();
}

int Application::majorVersion() const { return BRM_VERSION_MAJOR; }
int Application::minorVersion() const { return BRM_VERSION_MINOR; }
int Application::bugVersion() const { return BRM_VERSION_BUG; }

void Application::quit(int code) {
  // Kept because QCoreApplication::exit has no effect before the loop starts; runApplication
  // checks it after start-up.
  exitAsked = code;
  QCoreApplication::exit(code);
}

std::optional<int> Application::requestedExit() { return exitAsked; }

namespace {

// Start-up, the event loop and the clean-up after it, with the QApplication
// alive from start to end. `stoppedBy` is the signal that asked the program
// to stop, if one did.
int runWithQt(int argc, char** argv, const std::function<void()>& startup, int& stoppedBy) {
  std::optional<HeldStartupMessages> starting(std::in_place, argc > 0 ? argv[0] : nullptr);
  QApplication qapp(argc, argv);
  starting.reset();
  // Windows do not end the program by closing: the program quits when it means to.
  QApplication::setQuitOnLastWindowClosed(false);
  registerShutdown();
  exitAsked.reset();

  auto failed = [](const std::string& what) {
    std::cerr << "Start-up failed: " << what << std::endl;
  };
  int code = 1;
  try {
    // A request to stop from outside ends the program as Quit does, through
    // the event loop, so that a running conversion is stopped and its files
    // removed.
    const TerminationSignals stopRequests([&stoppedBy](int sig) {
      if (!stoppedBy) stoppedBy = sig;
      Application::quit(128 + sig);
    });
    startup();
    if (exitAsked) {
      code = *exitAsked;
    } else {
      QTimer::singleShot(0, &qapp, [failed] {
        if (!Application::exists()) return;
        try {
          Application::current().raiseOpen();
        } catch (const std::exception& e) {
          failed(e.what());
          QCoreApplication::exit(1);
        } catch (...) {
          failed("unknown error");
          QCoreApplication::exit(1);
        }
      });
      code = qapp.exec();
    }
  } catch (const std::exception& e) {
    failed(e.what());
  } catch (...) {
    failed("unknown error");
  }
  shutdown();
  return code;
}

}  // namespace

int runApplication(int argc, char** argv, const std::function<void()>& startup) {
  ignoreFileSizeSignal();
  int stoppedBy = 0;
  const int code = runWithQt(argc, argv, startup, stoppedBy);
  // The program has quit as Quit quits it, and Qt is gone; a request to stop
  // by a signal now ends it by that signal, as it would have ended a program
  // that cleans up nothing: a shell's loop stops at a Ctrl+C, and a service
  // manager sees the stop it asked for.
  if (stoppedBy) endBySignal(stoppedBy);
  return code;
}

// The override wins, then Qt's answer; before a QApplication exists the Linux link to the
// executable is read, with "." if that fails.
std::string applicationFolder() {
  if (!folderOverride.empty()) return folderOverride;
  if (QCoreApplication::instance()) return detail::ss(QCoreApplication::applicationDirPath());
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// An empty path removes the override.
void setApplicationFolder(const std::string& path) { folderOverride = path; }

std::string resourcesFolder() { return files::join(applicationFolder(), "Resources"); }

std::string templatesFolder() { return files::join(applicationFolder(), "Templates"); }

void setApplicationIcon(const Picture& picture) {
  if (!qApp) return;
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(picture.toImage())));
}

void atQtShutdown(std::function<void()> fn) {
  registerShutdown();
  shutdownHooks().push_back(std::move(fn));
}

}  // namespace pf
