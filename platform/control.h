// Controls: the widgets a window creates by name. A control's events are plain
// callbacks that the window binds after the control's properties are applied;
// every call from Qt into a callback runs inside guard().
#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace pf {

class Window;

// Which window edges a control keeps its distance to when the window is resized.
struct Locks {
  bool left = true, top = true, right = false, bottom = false;
};

// Position and size in the window's content area, at the window's initial size.
struct Placement {
  int left = 0, top = 0, width = 0, height = 0;
  Locks locks;
};

class Control {
 public:
  Control(Window& window, std::string name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  Window& window() const { return window_; }

  // The Qt widget behind the control; nullptr for controls without one (timers).
  virtual QWidget* widget() const = 0;

  bool enabled() const;
  void setEnabled(bool on);
  bool visible() const;
  void setVisible(bool on);

  int left() const;
  int top() const;
  int width() const;
  int height() const;

  const Placement& placement() const { return placement_; }
  // Applies position, size and lock flags (at the window's initial size).
  void setPlacement(const Placement& p);

  // Text size and font name for controls that show text ("System", "Geneva", "Helvetica").
  void setFont(const std::string& family, int size, bool bold = false);

 protected:
  Window& window_;
  std::string name_;
  Placement placement_;
};

}  // namespace pf
