/*
 * Runs the program from start-up to teardown: runApplication creates the QApplication, calls the
 * start-up routine, queues the Open event and enters the loop, then destroys the windows and runs
 * the shutdown hooks. The registered application, the requested exit code, the folder override and
 * the hooks are shared by the whole process.
 */
#include "platform/application.h"

#include <filesystem>
#include <iostream>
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

int runApplication(int argc, char** argv, const std::function<void()>& startup) {
  QApplication qapp(argc, argv);
  // Windows do not end the program by closing: the program quits when it means to.
  QApplication::setQuitOnLastWindowClosed(false);
  registerShutdown();
  exitAsked.reset();

  auto failed = [](const std::string& what) {
    std::cerr << "Start-up failed: " << what << std::endl;
  };
  // Stays 1 when start-up throws.
  int code = 1;
  try {
    startup();
    if (exitAsked) {
      code = *exitAsked;
    } else {
      // The zero timer fires once the loop is running. Exceptions are caught inside it because
      // they must not pass through Qt's event loop.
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
  // Runs while `qapp` still exists; its destruction calls shutdown again as a post routine.
  shutdown();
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
