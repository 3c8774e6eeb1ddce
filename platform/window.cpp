/*
 * Puts Window on top of Qt. A Window keeps the properties, controls, menu handlers and state
 * flags, while its WindowHost deals with the content area and the top-level widget, which is built
 * only when first needed. A change of size runs from the content area through the host to the
 * controls at once, and to Event_Resized only when the size has settled. Closing has two stages:
 * the window moves from the open list to the closed list, and a zero timer deletes it afterwards.
 * construct() has to follow the constructor, since it calls virtual handlers that a derived class
 * overrides.
 */
#include "platform/window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/internal.h"
#include "platform/menu.h"

namespace pf {

namespace {

// Kept in order of creation; front() relies on it to pick the oldest document window when none is
// active.
std::vector<Window*>& openList() {
  static std::vector<Window*> list;
  return list;
}

// Closed windows wait here for their deletion once the event that closed them is over.
std::vector<Window*>& closedList() {
  static std::vector<Window*> list;
  return list;
}

// Removing a window that is not in the list does nothing, so close() and the destructor may both
// remove the same one.
void removeFrom(std::vector<Window*>& list, Window* w) {
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

void raiseAndActivate(QWidget* top) {
  // The offscreen platform (tests) stacks no windows and says so on every raise.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
  top->activateWindow();
}

// A drag of the window's edge gives one Resized when it has ended.
constexpr int kResizeSettleMs = 200;

}  // namespace

class ContentWidget : public QWidget {
 public:
  explicit ContentWidget(WindowHost& host) : host_(host) {}

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  // Stays valid for the widget's life: the host makes the widget and deletes it, directly or with
  // the top-level widget, in its own destructor.
  WindowHost& host_;
};

// The Qt side of a window: the top-level widget (a main window or a dialog),
// the content area the controls stand on, and the timer that settles resizes.
class WindowHost : public QObject {
 public:
  // The content area exists before any top-level widget, so Layout can already size it and a
  // window can be measured without being shown.
  explicit WindowHost(Window& w) : w_(w), content_(new ContentWidget(*this)) {
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(kResizeSettleMs);
    QObject::connect(&resizeTimer_, &QTimer::timeout, this, [this] { w_.flushResize(); });
  }

  ~WindowHost() override {
    resizeTimer_.stop();
    if (top_) {
      // The menu bar is not owned here; left in place, it would be deleted as a child of the main
      // window.
      detachMenuBar();
      // Sheets of this window live on as windows of their own until they close.
      for (QDialog* d : top_->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        // Qt deletes children with their parent. A sheet left here would lose its content area
        // along with its dialog, and its own host would then delete that content a second time.
        d->hide();
        d->setParent(nullptr, d->windowFlags());
      }
      // Takes content_ with it, as ensureTop() made that a child; only a content area never given
      // a parent is deleted by itself below.
      delete top_.data();
    } else {
      delete content_;
    }
  }

  QWidget* top() const { return top_; }
  ContentWidget* content() const { return content_; }

  // Does nothing once the widget exists. The frame is read here only, so Layout must have chosen
  // it by now: a later change of frame does not turn a main window into a dialog.
  void ensureTop() {
    if (top_) return;
    const WindowProps& p = w_.props_;
    if (p.frame == Frame::Document) {
      auto* mw = new QMainWindow();
      mw->setCentralWidget(content_);
      top_ = mw;
      attachMenuBar();
    } else {
      auto* d = new QDialog(nullptr);
      auto* layout = new QVBoxLayout(d);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      layout->addWidget(content_);
      if (p.frame == Frame::ModalDialog) d->setWindowModality(Qt::ApplicationModal);
      // Escape or a reject: the window closes as by its close box.
      QObject::connect(d, &QDialog::finished, this, [this] {
        if (!w_.closing_) w_.close();
      });
      top_ = d;
    }
    top_->installEventFilter(this);
    applyProps();
  }

  void applyProps() {
    const WindowProps& p = w_.props_;
    // The limits go on the content area rather than the top-level widget, because the properties
    // measure the window without its menu bar.
    if (p.resizeable) {
      content_->setMinimumSize(p.minWidth, p.minHeight);
      content_->setMaximumSize(p.maxWidth, p.maxHeight);
    } else {
      content_->setFixedSize(p.width, p.height);
    }
    if (top_) top_->setWindowTitle(detail::qs(p.title));
    fitContent(p.width, p.height);
  }

  // Sizes the window so that its content area is w x h.
  void fitContent(int w, int h) {
    if (!top_) {
      content_->resize(w, h);
      return;
    }
    QLayout* layout = top_->layout();
    auto settle = [&] {
      if (layout) {
        // Qt may put off the layout until a later event; without forcing it, content_ could still
        // have its old size when the difference is taken.
        layout->invalidate();
        layout->activate();
      }
    };
    // Takes two passes. Say 400 x 300 is asked for and the menu bar is 22 high: the first resize
    // leaves a content area of 400 x 278, so extra is 0 x 22, and the second resize to 400 x 322
    // gives the content its 300.
    top_->resize(w, h);
    settle();
    const QSize extra = top_->size() - content_->size();
    if (!extra.isNull()) {
      top_->resize(QSize(w, h) + extra);
      settle();
    }
  }

  void attachMenuBar() {
    auto* mw = qobject_cast<QMainWindow*>(top_.data());
    if (!mw) return;
    QMenuBar* bar = w_.menuBar_ ? w_.menuBar_->qmenuBar() : nullptr;
    if (mw->menuWidget() == bar) return;
    detachMenuBar();  // Qt would delete a menu bar it replaces; ours is shared
    if (bar) mw->setMenuBar(bar);
    // The bar takes its height from the content area, so the window is fitted again, to the size
    // in the properties.
    fitContent(w_.props_.width, w_.props_.height);
  }

  void detachMenuBar() {
    auto* mw = qobject_cast<QMainWindow*>(top_.data());
    if (!mw) return;
    if (QWidget* bar = mw->menuWidget()) bar->setParent(nullptr);
  }

  // Acts on the first show only, so a window that is hidden and shown again stays where the user
  // moved it.
  void place() {
    if (placed_) return;
    placed_ = true;
    if (!w_.props_.centred) return;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      const QRect area = s->availableGeometry();
      top_->move(area.center() - QPoint(top_->width() / 2, top_->height() / 2));
    }
  }

  void contentResized(QSize old, QSize now) {
    w_.layoutControls();
    // The first resize event of a widget carries an invalid old size (-1 x -1). It lays the
    // controls out but does not count as a change.
    if (old.isValid() && old != now) w_.hostResized();
  }

  void contentPressed(QPoint p) {
    guard([&] { w_.Event_MouseDown(p.x(), p.y()); });
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == top_ && e->type() == QEvent::Close) {
      w_.hostClosed();
      // Swallows the event, so Qt does not close the widget itself; close() has hidden it and
      // arranged the deletion.
      return true;
    }
    return false;
  }

  QTimer resizeTimer_;

 private:
  Window& w_;
  ContentWidget* content_;
  QPointer<QWidget> top_;
  bool placed_ = false;
};

void ContentWidget::resizeEvent(QResizeEvent* e) { host_.contentResized(e->oldSize(), e->size()); }
void ContentWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) host_.contentPressed(e->position().toPoint());
}

// ---- Window ----

Window::Window() {
  openList().push_back(this);
  open_ = true;
  host_ = new WindowHost(*this);
  host_->applyProps();
}

Window::~Window() {
  // Set first, so that events raised while the widgets are torn down can start neither another
  // close nor a Resized.
  closing_ = true;
  opened_ = false;
  removeFrom(openList(), this);
  removeFrom(closedList(), this);
  open_ = false;
  // The controls go while the content area still exists, and byName_ is emptied with them because
  // it holds bare pointers to them.
  controls_.clear();
  byName_.clear();
  delete host_;
}

// Layout comes before ensureTop() because the frame decides which widget is built. opened_ is set
// last, so size changes during the building raise no Event_Resized.
void Window::construct() {
  try {
    Layout();
    host_->ensureTop();
    CreateControls();
    AddMenuHandlers();
    if (props_.visible) show();
    Event_Open();
    opened_ = true;
  } catch (...) {
    // A window that failed to build is not open: the next implicit instance builds anew.
    removeFrom(openList(), this);
    open_ = false;
    if (QWidget* top = host_->top()) top->hide();
    throw;
  }
}

void Window::applyProps(const WindowProps& props) {
  props_ = props;
  host_->applyProps();
  layoutControls();
}

void Window::setMenuBar(MenuBar* bar) {
  menuBar_ = bar;
  // Without a top-level widget the bar is only noted; ensureTop() attaches it later.
  if (host_->top()) host_->attachMenuBar();
}

void Window::adopt(std::unique_ptr<Control> c) {
  // emplace() keeps an existing entry: with two controls of one name, lookup() finds the first,
  // while the second is still owned and laid out.
  byName_.emplace(c->name(), c.get());
  controls_.push_back(std::move(c));
}

Control* Window::lookup(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

void Window::show() {
  host_->ensureTop();
  host_->place();
  QWidget* top = host_->top();
  top->show();
  raiseAndActivate(top);
}

void Window::showWithin(Window& parent) {
  if (props_.frame != Frame::Sheet) {
    show();
    return;
  }
  host_->ensureTop();
  // Holds because ensureTop() builds a QDialog for a sheet; the frame must have been Sheet when
  // the widget was made.
  auto* d = static_cast<QDialog*>(host_->top());
  QWidget* parentTop = parent.host();
  if (d->parentWidget() != parentTop) {
    d->hide();
    d->setParent(parentTop, d->windowFlags() | Qt::Dialog);
  }
  // Qt applies a change of modality only when a window is next shown, so it is set while the
  // dialog is hidden.
  if (!d->isVisible()) d->setWindowModality(Qt::WindowModal);
  d->show();
  raiseAndActivate(d);
}

void Window::close() {
  // Lets Event_Close, or the hiding of a dialog, call close() again without effect. The window is
  // still in the open list while Event_Close runs.
  if (closing_) return;
  closing_ = true;
  guard([this] { Event_Close(); });
  removeFrom(openList(), this);
  open_ = false;
  resizePending_ = false;
  host_->resizeTimer_.stop();
  if (QWidget* top = host_->top()) top->hide();
  closedList().push_back(this);
  // Deletion waits for the event loop, since the caller may be a handler of one of this window's
  // own controls. If the window has been deleted by then, its destructor took it off the closed
  // list and nothing happens.
  QTimer::singleShot(0, qApp, [this] {
    auto& closed = closedList();
    if (std::find(closed.begin(), closed.end(), this) != closed.end()) delete this;
  });
}

void Window::hostClosed() { close(); }

void Window::refresh() {
  for (auto& c : controls_)
    if (auto* canvas = dynamic_cast<Canvas*>(c.get())) canvas->refresh(true);
}

void Window::clearFocus() {
  QWidget* top = host_->top();
  if (!top) return;
  if (QWidget* fw = top->focusWidget()) {
    // Read before clearFocus(), after which it would be false in either case.
    const bool focused = fw->hasFocus();
    fw->clearFocus();  // a focused field hears it from Qt at once
    // The window is not the active one: its field still holds the window's
    // focus, and is told here (once, also if the deactivation left it open).
    if (!focused)
      if (auto* edit = dynamic_cast<detail::FieldEdit*>(fw))
        if (TextField* f = edit->field(); f && !f->endDetour())
          guard([f] {
            if (f->LostFocus) f->LostFocus();
          });
  }
  // A field whose editing a detour (through the menus, say) left open ends it
  // too: the focus it would have come back to is gone.
  for (auto& c : controls_)
    if (auto* f = dynamic_cast<TextField*>(c.get())) f->endDetour();
}

PushButton* Window::defaultButton() const {
  for (auto& c : controls_)
    if (auto* b = dynamic_cast<PushButton*>(c.get()); b && b->isDefault()) return b;
  return nullptr;
}

void Window::bindMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  // A second binding for the same item replaces the first, unlike controls, where the first of a
  // name stays.
  handlers_[itemName] = std::move(handler);
}

void Window::bindMenuArrayHandler(const std::string& itemName, std::function<bool(int)> handler) {
  arrayHandlers_[itemName] = std::move(handler);
}

// Gives a copy, or an empty function when nothing is bound, so callers must test it before
// calling.
std::function<bool()> Window::menuHandler(const std::string& itemName) const {
  auto it = handlers_.find(itemName);
  return it == handlers_.end() ? nullptr : it->second;
}

std::function<bool(int)> Window::menuArrayHandler(const std::string& itemName) const {
  auto it = arrayHandlers_.find(itemName);
  return it == arrayHandlers_.end() ? nullptr : it->second;
}

int Window::width() const { return host_->content()->width(); }
int Window::height() const { return host_->content()->height(); }
void Window::resize(int w, int h) { host_->fitContent(w, h); }

// Builds the top-level widget if there is none, though const; detail::existingHost() looks without
// building.
QWidget* Window::host() const {
  host_->ensureTop();
  return host_->top();
}

QWidget* Window::content() const { return host_->content(); }

void Window::layoutControls() {
  // Differences from the designed size: with properties of 400 x 300 and a content area now 500 x
  // 280, dw is 100 and dh is -20.
  const int dw = width() - props_.width, dh = height() - props_.height;
  for (auto& c : controls_)
    if (QWidget* w = c->widget()) w->setGeometry(detail::lockedGeometry(c->placement(), dw, dh));
}

void Window::hostResized() {
  if (!opened_ || closing_) return;
  if (Application::exists() && !Application::current().opened()) return;
  resizePending_ = true;
  // Starting a running timer begins its 200 ms anew, so a stream of sizes gives one Event_Resized,
  // after the last.
  host_->resizeTimer_.start();
}

void Window::flushResize() {
  if (!resizePending_) return;
  // Cleared before the event, so that a handler which resizes the window can leave a new Resized
  // pending.
  resizePending_ = false;
  host_->resizeTimer_.stop();
  guard([this] { Event_Resized(); });
}

const std::vector<Window*>& Window::openWindows() { return openList(); }

// An active window that is not one of ours, such as a file dialog, leads to the oldest open
// document window. The test of `active` matters because a window without a top-level widget would
// otherwise match a null one.
Window* Window::front() {
  QWidget* active = QApplication::activeWindow();
  for (Window* w : openList())
    if (active && w->host_->top() == active) return w;
  for (Window* w : openList())
    if (w->props_.frame == Frame::Document) return w;
  return nullptr;
}

namespace detail {

QWidget* existingHost(const Window& w) { return w.host_->top(); }

QWidget* frontWindowWidget() {
  if (const Window* front = Window::front())
    if (QWidget* host = existingHost(*front)) return host;
  return QApplication::activeWindow();
}

// Each destructor takes its window off the lists, which is what ends the loops. Event_Close does
// not run for windows deleted this way.
void destroyAllWindows() {
  while (!closedList().empty()) delete closedList().back();
  while (!openList().empty()) delete openList().back();
}

}  // namespace detail

}  // namespace pf
