// The application object and the event loop. Start-up runs a routine before
// the loop; once the loop runs, the application's Open event is raised once.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace pf {

class MenuBar;
class MenuItem;
class Picture;

class Application {
 public:
  Application();
  virtual ~Application();

  // The registered application object; throws NilObjectException before registration.
  static Application& current();
  static bool exists();
  // Registers this object as the application object.
  void registerAsApplication();

  void setMenuBar(MenuBar* bar) { menuBar_ = bar; }
  MenuBar* menuBar() const { return menuBar_; }

  // Menu handlers bound by item name; a name no item carries is accepted quietly.
  void bindMenuHandler(const std::string& itemName, std::function<bool()> handler);
  std::function<bool()> menuHandler(const std::string& itemName) const;

  // Dispatches a chosen item: the front window's handler of its name first,
  // then the application's; a Quit item quits.
  void dispatch(MenuItem& item);

  virtual void Event_Open() {}
  virtual void Event_EnableMenuItems() {}
  virtual void Event_OpenDocument(const std::string& /*path*/) {}

  // True once Event_Open has run.
  bool opened() const { return opened_; }
  // Raises Event_Open (the loop does it once; tests may call it).
  void raiseOpen();

  // Version numbers from the build.
  int majorVersion() const;
  int minorVersion() const;
  int bugVersion() const;

  // Ends the event loop with the exit code.
  static void quit(int code);
  // The exit code asked for by the last quit(), if any (quit only asks while no loop runs).
  static std::optional<int> requestedExit();

 private:
  MenuBar* menuBar_ = nullptr;
  std::map<std::string, std::function<bool()>> handlers_;
  bool opened_ = false;
};

// Runs `startup` and then the event loop; returns the exit code. A failure
// during start-up prints a message on standard error and gives a non-zero code.
// A SIGTERM, SIGINT or SIGHUP quits the program as Quit does; once Qt is gone,
// the process then ends by that signal, and this does not return.
int runApplication(int argc, char** argv, const std::function<void()>& startup);

// The folder of the executable, and the Resources and Templates folders beside
// it; tests may point the program at other folders.
std::string applicationFolder();
void setApplicationFolder(const std::string& path);
std::string resourcesFolder();
std::string templatesFolder();

// The program's own icon, shown by every window of the program and by the
// dialogs they open.
void setApplicationIcon(const Picture& picture);

// Runs fn once the event loop has ended, before Qt goes down: the place to
// release Qt objects held in static state. Also runs when a QApplication made
// elsewhere (a test's) is destroyed.
void atQtShutdown(std::function<void()> fn);

}  // namespace pf
