#include "platform/menu.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/converter.h"
#include "platform/errors.h"
#include "platform/internal.h"
#include "platform/window.h"

namespace pf {

namespace {

// Never destroyed: a bar held in static state of its own may be destroyed
// at exit after this list would have been, and its destructor still uses it.
std::vector<MenuBar*>& liveBars() {
  static auto* bars = new std::vector<MenuBar*>();
  return *bars;
}

bool isLive(const MenuBar* bar) {
  const auto& bars = liveBars();
  return bar && std::find(bars.begin(), bars.end(), bar) != bars.end();
}

// The field that held the focus when a menu last opened, and whether a chosen
// item is being carried out (the focus may be on the closing menu then).
QPointer<QLineEdit> rememberedField;
bool inMenuChoice = false;

QKeySequence sequenceFor(const std::string& shortcut) {
  QString s = detail::qs(shortcut);
  s.replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"), Qt::CaseInsensitive);
  return QKeySequence::fromString(s, QKeySequence::PortableText);
}

// The title with an "&" before its first letter or digit that `taken` does
// not hold yet, which it then does; a title without a free one gets none.
QString withMnemonic(const std::string& text, QString& taken) {
  const QString t = detail::qs(text);
  auto literal = [](QString s) { return s.replace('&', QStringLiteral("&&")); };
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i].toLower();
    if (!c.isLetterOrNumber() || taken.contains(c)) continue;
    taken += c;
    return literal(t.left(i)) + QLatin1Char('&') + literal(t.mid(i));
  }
  return literal(t);
}

// F10 opens the first menu of the bar shown in the window that has the key,
// as on the rest of this desktop; Alt alone and the Alt mnemonics are Qt's own.
bool openFirstMenu(QWidget* w) {
  MenuBar* bar = detail::barForWidget(w);
  QMenuBar* qbar = bar ? bar->qmenuBar() : nullptr;
  if (!qbar || !qbar->isVisible() || qbar->window() != w->window()) return false;
  for (const auto& m : bar->menus())
    if (m->action() && m->action()->isVisible() && m->action()->isEnabled()) {
      qbar->setActiveAction(m->action());
      return true;
    }
  return false;
}

template <class F>
void forEachItem(const std::vector<std::unique_ptr<MenuItem>>& items, F&& f) {
  for (const auto& i : items) {
    f(*i);
    forEachItem(i->children(), f);
  }
}

MenuItem* itemForKey(const MenuBar& bar, QKeyCombination key) {
  MenuItem* found = nullptr;
  forEachItem(bar.menus(), [&](MenuItem& i) {
    if (!found && !i.keyboardShortcut().empty()) {
      const QKeySequence seq = sequenceFor(i.keyboardShortcut());
      if (seq.count() == 1 && seq[0] == key) found = &i;
    }
  });
  return found;
}

// Menu shortcuts are matched here rather than by Qt: before a shortcut is
// matched the enabling pass must run, and a focused line edit would keep keys
// such as Ctrl+E for itself. Cut, Copy and Paste stay with a focused field.
class KeyFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    if (!o->isWidgetType()) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers mods = ke->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                                          Qt::AltModifier | Qt::MetaModifier);
    if (ke->key() == Qt::Key_F10 && mods == Qt::NoModifier) {
      if (e->type() == QEvent::ShortcutOverride) return false;
      return !ke->isAutoRepeat() && openFirstMenu(static_cast<QWidget*>(o));
    }
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    const int key = ke->key();
    if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
        key == Qt::Key_Meta || key == Qt::Key_unknown)
      return false;
    MenuBar* bar = detail::barForWidget(static_cast<QWidget*>(o));
    if (!bar) return false;
    MenuItem* item = itemForKey(*bar, QKeyCombination(mods, Qt::Key(key)));
    if (!item) return false;
    if (detail::isEditItem(*item) && qobject_cast<QLineEdit*>(o)) return false;
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();  // claimed: it comes back as a key press
      return true;
    }
    if (!ke->isAutoRepeat()) bar->choose(*item);
    return true;
  }
};

QPointer<KeyFilter> keyFilter;

void installKeyFilter() {
  if (keyFilter || !qApp) return;
  keyFilter = new KeyFilter(qApp);
  qApp->installEventFilter(keyFilter);
}

// Menus are Qt widgets: they must go before the QApplication does, even when
// the bar that holds them lives in static state.
void releaseAllQtMenus();
bool releaseRegistered = false;

void registerRelease() {
  if (releaseRegistered || !qApp) return;
  releaseRegistered = true;
  atQtShutdown(releaseAllQtMenus);
}

}  // namespace

// ---- detail ----

namespace detail {

bool isEditItem(const MenuItem& item) { return item.editCommand() != MenuItem::EditCommand::None; }

TextField* editTarget() {
  if (auto* f = dynamic_cast<FieldEdit*>(QApplication::focusWidget())) return f->field();
  if ((QApplication::activePopupWidget() || inMenuChoice) && rememberedField)
    if (auto* f = dynamic_cast<FieldEdit*>(rememberedField.data())) return f->field();
  return nullptr;
}

void rememberEditTarget() {
  auto* f = dynamic_cast<FieldEdit*>(QApplication::focusWidget());
  rememberedField = f;
}

void runEditItem(const MenuItem& item) {
  TextField* f = editTarget();
  if (!f) return;
  switch (item.editCommand()) {
    case MenuItem::EditCommand::Cut:
      f->cut();
      break;
    case MenuItem::EditCommand::Copy:
      f->copy();
      break;
    case MenuItem::EditCommand::Paste:
      f->paste();
      break;
    case MenuItem::EditCommand::Clear:
      f->clear();
      break;
    case MenuItem::EditCommand::None:
      break;
  }
}

void dispatchMenuItem(MenuItem& item, Application* app) {
  // The window waits for the converter: no other command starts meanwhile.
  if (converterRunning()) return;
  const std::string& name = item.name();
  bool handled = false;
  if (Window* w = Window::front()) {
    auto arrayHandler = item.index() >= 0 ? w->menuArrayHandler(name) : nullptr;
    if (arrayHandler) {
      handled = arrayHandler(item.index());
    } else if (auto h = w->menuHandler(name)) {
      handled = h();
    }
  }
  if (!handled && app)
    if (auto h = app->menuHandler(name)) handled = h();
  if (handled) return;
  if (item.kind() == MenuItem::Kind::Quit)
    Application::quit(0);
  else if (isEditItem(item))
    runEditItem(item);
}

void dispatchMenuItem(MenuItem& item) {
  dispatchMenuItem(item, Application::exists() ? &Application::current() : nullptr);
}

MenuBar* barForWidget(QWidget* w) {
  QWidget* top = w->window();
  for (MenuBar* b : liveBars()) {
    bool inBar = false;
    forEachItem(b->menus(), [&](MenuItem& i) { inBar = inBar || (i.menu() && i.menu() == top); });
    if (inBar) return b;
  }
  for (Window* win : Window::openWindows()) {
    if (existingHost(*win) != top) continue;
    if (isLive(win->menuBar())) return win->menuBar();
    if (Application::exists() && isLive(Application::current().menuBar()))
      return Application::current().menuBar();
    return nullptr;
  }
  return nullptr;
}

}  // namespace detail

// ---- MenuItem ----

MenuItem::MenuItem(Kind kind) : kind_(kind) {}

MenuItem::~MenuItem() {
  children_.clear();
  if (menu_) {
    QObject::disconnect(menu_, nullptr, nullptr, nullptr);
    delete menu_;
  } else if (action_) {
    QObject::disconnect(action_, nullptr, nullptr, nullptr);
    delete action_;
  }
}

void MenuItem::setText(const std::string& t) {
  text_ = t;
  if (menu_) {
    if (bar_)
      bar_->assignMnemonics();
    else
      menu_->setTitle(detail::literalText(t));
  } else if (action_) {
    action_->setSeparator(isSeparator());
    // Some styles draw a separator's text as a section title: a "-" would show.
    action_->setText(isSeparator() ? QString() : detail::literalText(t));
  }
}

// The action carries the shortcut so that the menu shows it, in a context
// that Qt never matches: the key filter above chooses the item itself.
void MenuItem::setKeyboardShortcut(const std::string& s) {
  shortcut_ = s;
  if (action_ && !menu_) action_->setShortcut(sequenceFor(s));
}

void MenuItem::setEnabled(bool on) {
  enabled_ = on;
  if (action_) action_->setEnabled(on);
}

void MenuItem::append(std::unique_ptr<MenuItem> child) {
  child->parent_ = this;
  MenuItem& c = *child;
  children_.push_back(std::move(child));
  if (bar_) c.realise(*bar_);
}

void MenuItem::realise(MenuBar& bar) {
  bar_ = &bar;
  if (!parent_) {
    // A top menu.
    if (!menu_) {
      menu_ = new QMenu(detail::literalText(text_));
      action_ = menu_->menuAction();
      QObject::connect(menu_, &QObject::destroyed, [this] { menu_ = nullptr, action_ = nullptr; });
      if (QMenuBar* qbar = bar.qmenuBar()) qbar->addMenu(menu_);
      QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] {
        guard([this] {
          detail::rememberEditTarget();
          bar_->runEnablingPass();
        });
      });
    }
  } else if (!action_) {
    QMenu* owner = parent_->menu_;
    action_ = new QAction(owner);
    QObject::connect(action_, &QObject::destroyed, [this] { action_ = nullptr; });
    action_->setSeparator(isSeparator());
    action_->setText(isSeparator() ? QString() : detail::literalText(text_));
    action_->setShortcutContext(Qt::WidgetShortcut);
    action_->setShortcut(sequenceFor(shortcut_));
    action_->setEnabled(enabled_);
    if (kind_ == Kind::Quit) action_->setMenuRole(QAction::QuitRole);
    if (kind_ == Kind::About) action_->setMenuRole(QAction::AboutRole);
    QObject::connect(action_, &QAction::triggered, action_, [this] {
      // The enabling pass ran as the menu opened.
      if (!enabled_) return;
      inMenuChoice = true;
      guard([this] { detail::dispatchMenuItem(*this); });
      inMenuChoice = false;
    });
    if (owner) {
      // Before the next sibling that is already in the menu.
      auto& sibs = parent_->children_;
      auto it = std::find_if(sibs.begin(), sibs.end(), [this](auto& s) { return s.get() == this; });
      QAction* before = nullptr;
      for (++it; it != sibs.end() && !before; ++it)
        if ((*it)->action_) before = (*it)->action_;
      owner->insertAction(before, action_);
    }
  }
  for (auto& c : children_) c->realise(bar);
}

// ---- MenuBar ----

MenuBar::MenuBar() : qbar_(new QMenuBar()) {
  qbar_->setNativeMenuBar(false);
  QObject::connect(qbar_, &QObject::destroyed, [this] { qbar_ = nullptr; });
  liveBars().push_back(this);
  installKeyFilter();
  registerRelease();
}

MenuBar::~MenuBar() {
  auto& bars = liveBars();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  menus_.clear();
  if (qbar_) {
    QObject::disconnect(qbar_, nullptr, nullptr, nullptr);
    delete qbar_;
  }
}

void MenuBar::append(std::unique_ptr<MenuItem> menu) {
  menu->parent_ = nullptr;
  MenuItem& m = *menu;
  menus_.push_back(std::move(menu));
  m.realise(*this);
  assignMnemonics();
}

void MenuBar::assignMnemonics() {
  QString taken;
  for (const auto& m : menus_)
    if (m->menu_) m->menu_->setTitle(withMnemonic(m->text_, taken));
}

MenuItem* MenuBar::find(const std::string& name, int index) const {
  MenuItem* found = nullptr;
  forEachItem(menus_, [&](MenuItem& i) {
    if (!found && i.name() == name && (index < 0 || i.index() == index)) found = &i;
  });
  return found;
}

void MenuBar::installArrayElement(std::unique_ptr<MenuItem> element) {
  MenuItem* last = nullptr;
  int highest = -1;
  forEachItem(menus_, [&](MenuItem& i) {
    if (i.name() == element->name()) {
      last = &i;
      highest = std::max(highest, i.index());
    }
  });
  element->index_ = highest + 1;
  if (!last || !last->parent_) {
    // No element yet: the array starts at the end of the last menu.
    if (menus_.empty())
      throw NilObjectException("The menu bar has no menu to hold \"" + element->name() + "\".");
    menus_.back()->append(std::move(element));
    return;
  }
  MenuItem* parent = last->parent_;
  auto& sibs = parent->children_;
  auto it = std::find_if(sibs.begin(), sibs.end(), [last](auto& s) { return s.get() == last; });
  element->parent_ = parent;
  MenuItem& e = *element;
  sibs.insert(it + 1, std::move(element));
  if (parent->bar_) e.realise(*parent->bar_);
}

void MenuBar::runEnablingPass() {
  forEachItem(menus_, [](MenuItem& i) {
    if (i.parent()) i.setEnabled(i.autoEnable() && !i.isSeparator());
  });
  if (TextField* f = detail::editTarget(); f && f->enabled()) {
    const bool selection = f->hasSelectedText();
    const bool editable = !f->lineEdit()->isReadOnly();
    const bool clip =
        QGuiApplication::clipboard() && !QGuiApplication::clipboard()->text().isEmpty();
    using Edit = MenuItem::EditCommand;
    auto enable = [this](Edit command, bool on) {
      if (!on) return;
      forEachItem(menus_, [&](MenuItem& i) {
        if (i.editCommand() == command) i.setEnabled(true);
      });
    };
    enable(Edit::Cut, selection && editable);
    enable(Edit::Copy, selection);
    enable(Edit::Paste, clip && editable);
    enable(Edit::Clear, selection && editable);
  }
  if (Application::exists()) guard([] { Application::current().Event_EnableMenuItems(); });
  if (Window* w = Window::front()) guard([w] { w->Event_EnableMenuItems(); });
}

void MenuBar::choose(MenuItem& item) {
  runEnablingPass();
  if (item.enabled()) guard([&] { detail::dispatchMenuItem(item); });
}

bool MenuBar::chooseByShortcut(const std::string& shortcut) {
  const QKeySequence seq = sequenceFor(shortcut);
  if (seq.count() != 1) return false;
  MenuItem* item = itemForKey(*this, seq[0]);
  if (!item) return false;
  choose(*item);
  return true;
}

QMenuBar* MenuBar::qmenuBar() const { return qbar_; }

namespace {

void releaseAllQtMenus() {
  releaseRegistered = false;
  for (MenuBar* b : liveBars()) {
    forEachItem(b->menus(), [](MenuItem& i) {
      if (i.menu()) delete i.menu();
    });
    forEachItem(b->menus(), [](MenuItem& i) {
      if (i.action()) delete i.action();
    });
    delete b->qmenuBar();
  }
}

}  // namespace

}  // namespace pf
