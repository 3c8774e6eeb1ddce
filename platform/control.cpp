/*
 * Forwards a control's state and geometry to the Qt widget its subclass supplies, with fallback
 * answers when widget() is null.
 */
#include "platform/control.h"

#include <QWidget>

#include "platform/fonts.h"
#include "platform/internal.h"
#include "platform/window.h"

namespace pf {

namespace detail {

// dw and dh are the window's growth since its initial size. With left 10, width 80 and dw 50, both
// locks give width 130, the right lock alone x 60; dw -100 with both gives -20, clamped to 0.
QRect lockedGeometry(const Placement& p, int dw, int dh) {
  int x = p.left, w = p.width, y = p.top, h = p.height;
  if (p.locks.left && p.locks.right)
    w += dw;
  else if (p.locks.right)
    x += dw;
  if (p.locks.top && p.locks.bottom)
    h += dh;
  else if (p.locks.bottom)
    y += dh;
  return QRect(x, y, std::max(0, w), std::max(0, h));
}

}  // namespace detail

Control::Control(Window& window, std::string name) : window_(window), name_(std::move(name)) {}

Control::~Control() = default;

bool Control::enabled() const {
  QWidget* w = widget();
  // Measured relative to the parent, so a disabled window does not make its controls read as
  // disabled.
  return w ? w->isEnabledTo(w->parentWidget()) : true;
}

void Control::setEnabled(bool on) {
  if (QWidget* w = widget()) w->setEnabled(on);
}

bool Control::visible() const {
  QWidget* w = widget();
  if (!w) return false;
  return w->parentWidget() ? w->isVisibleTo(w->parentWidget()) : w->isVisible();
}

void Control::setVisible(bool on) {
  if (QWidget* w = widget()) w->setVisible(on);
}

int Control::left() const { return widget() ? widget()->x() : placement_.left; }
int Control::top() const { return widget() ? widget()->y() : placement_.top; }
int Control::width() const { return widget() ? widget()->width() : placement_.width; }
int Control::height() const { return widget() ? widget()->height() : placement_.height; }

void Control::setPlacement(const Placement& p) {
  // Stays in initial-size coordinates, so after a resize left() and width() can differ from
  // placement().
  placement_ = p;
  if (QWidget* w = widget())
    w->setGeometry(detail::lockedGeometry(p, window_.width() - window_.props().width,
                                          window_.height() - window_.props().height));
}

void Control::setFont(const std::string& family, int size, bool bold) {
  if (QWidget* w = widget()) w->setFont(fontFor(family, size, bold));
}

}  // namespace pf
