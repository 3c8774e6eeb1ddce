// A window of the program. Construction raises Layout, CreateControls,
// AddMenuHandlers and then Open, in that order; controls are created by name
// and found again by name. A window counts as open from its creation, so the
// implicit instance of its class (Window1::instance()) returns it even from
// its own Open handler.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/errors.h"

class QWidget;

namespace pf {

class MenuBar;
class PushButton;
class Window;
class WindowHost;
namespace detail {
QWidget* existingHost(const Window& w);
}

enum class Frame { Document, ModalDialog, Sheet };

struct WindowProps {
  int width = 400, height = 300;
  int minWidth = 64, minHeight = 64;
  int maxWidth = 32000, maxHeight = 32000;
  Frame frame = Frame::Document;
  std::string title = "Untitled";
  bool visible = true;
  bool resizeable = true;
  bool centred = false;  // placement on the main screen's centre
};

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Builds the window: Layout, CreateControls, AddMenuHandlers, shows it when
  // visible, then Open. Errors pass to the caller.
  void construct();

  // The open window of class W, made and constructed when there is none.
  template <class W>
  static W& implicitInstance() {
    for (Window* w : openWindows())
      if (auto* found = dynamic_cast<W*>(w)) return *found;
    auto* w = new W();  // owned by the window list until it closes
    w->construct();
    return *w;
  }
  // The open window of class W, or nullptr.
  template <class W>
  static W* findOpen() {
    for (Window* w : openWindows())
      if (auto* found = dynamic_cast<W*>(w)) return found;
    return nullptr;
  }

  // Applies window properties (used by Layout).
  void applyProps(const WindowProps& props);
  const WindowProps& props() const { return props_; }

  // The menu bar this window shows (not owned).
  void setMenuBar(MenuBar* bar);
  MenuBar* menuBar() const { return menuBar_; }

  // Creates a control of class C under its name and adds it to the window.
  template <class C>
  C& add(const std::string& name) {
    auto c = std::make_unique<C>(*this, name);
    C& ref = *c;
    adopt(std::move(c));
    return ref;
  }

  // Control lookup by name: the control, or nullptr when the window has none of that name.
  Control* lookup(const std::string& name) const;
  // The control of that name and class; throws NilObjectException when there is none.
  template <class C>
  C& find(const std::string& name) const {
    auto* c = dynamic_cast<C*>(lookup(name));
    if (!c) throw NilObjectException("The window has no control named \"" + name + "\".");
    return *c;
  }
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  // Shows the window; a sheet is shown modal to `parent` only and returns at once.
  void show();
  void showWithin(Window& parent);
  // Closes the window: Close runs, the window leaves the open list and is deleted later.
  void close();
  bool isOpen() const { return open_; }

  // Refresh with erase: every canvas of the window repaints.
  void refresh();

  // Clears the keyboard focus: the field that holds it loses it (its LostFocus runs now).
  void clearFocus();

  // Return in a text field of the window presses this button.
  PushButton* defaultButton() const;

  // Menu handlers bound by item name on this window.
  void bindMenuHandler(const std::string& itemName, std::function<bool()> handler);
  void bindMenuArrayHandler(const std::string& itemName, std::function<bool(int)> handler);
  std::function<bool()> menuHandler(const std::string& itemName) const;
  std::function<bool(int)> menuArrayHandler(const std::string& itemName) const;

  int width() const;  // content area
  int height() const;
  void resize(int w, int h);  // content area

  QWidget* host() const;  // the top-level Qt widget
  QWidget* content() const;

  // Window events; the defaults do nothing.
  virtual void Layout() {}
  virtual void CreateControls() {}
  virtual void AddMenuHandlers() {}
  virtual void Event_Open() {}
  virtual void Event_Close() {}
  // Raised once a change of size has ended, only after Open (and after the
  // application's Open), never for the size the window first takes.
  virtual void Event_Resized() {}
  virtual void Event_EnableMenuItems() {}
  virtual bool Event_MouseDown(int /*x*/, int /*y*/) { return false; }

  // Raises a pending Resized at once (tests; the host coalesces resizes).
  void flushResize();

  static const std::vector<Window*>& openWindows();
  // The window that menu choices and enabling go to: the active one of the
  // program's windows, else the first open document window; nullptr if none.
  static Window* front();

 private:
  friend class WindowHost;
  friend QWidget* detail::existingHost(const Window&);
  void adopt(std::unique_ptr<Control> c);
  void layoutControls();
  void hostResized();
  void hostClosed();

  WindowProps props_;
  MenuBar* menuBar_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<std::string, Control*> byName_;
  std::map<std::string, std::function<bool()>> handlers_;
  std::map<std::string, std::function<bool(int)>> arrayHandlers_;
  WindowHost* host_ = nullptr;
  bool open_ = false;
  bool opened_ = false;  // Open has run
  bool closing_ = false;
  bool resizePending_ = false;
};

}  // namespace pf
