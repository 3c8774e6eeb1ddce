#include "platform/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <limits>

#include "platform/errors.h"
#include "platform/internal.h"
#include "platform/window.h"

namespace pf {

using detail::qs;
using detail::ss;

namespace detail {

void FieldEdit::keyPressEvent(QKeyEvent* e) {
  // A key held with Alt or Meta is a command, never text: Qt would insert
  // the letter of an Alt+key that no menu took. AltGr characters come without
  // Alt, or with Ctrl and Alt together, and are typed as usual.
  const Qt::KeyboardModifiers mods = e->modifiers();
  const bool command = (mods & (Qt::AltModifier | Qt::MetaModifier)) &&
                       !((mods & Qt::AltModifier) && (mods & Qt::ControlModifier));
  if (command && !e->text().isEmpty() && e->text().front().isPrint()) {
    e->ignore();
    return;
  }
  QLineEdit::keyPressEvent(e);
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) e->accept();
}

}  // namespace detail

// ---- TextField ----

// Focus loss that ends the editing of the field: to another control of the
// window or a cleared focus. Activation moving to a menu, a sheet or another
// window leaves the field's editing open, a detour: when the focus comes back
// to the field the editing goes on, and when it lands on another widget of
// the field's window instead (the menu bar itself excepted), the field has
// been left after all and hears it then, once. Qt sends the field no second
// focus-out for that, so the application's focus changes are watched.
class TextField::Filter : public QObject {
 public:
  explicit Filter(TextField& f) : field_(f) {
    watch_ = QObject::connect(qApp, &QApplication::focusChanged, this,
                              [this](QWidget*, QWidget* now) { focusMoved(now); });
  }
  ~Filter() override { QObject::disconnect(watch_); }

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) detour_ = false;
    if (e->type() == QEvent::FocusOut) {
      switch (static_cast<QFocusEvent*>(e)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
          detour_ = true;
          break;
        default:
          left();
      }
    }
    return false;
  }

  // The editing ends now if a detour left it open.
  bool endDetour() {
    if (!detour_) return false;
    left();
    return true;
  }

 private:
  void left() {
    detour_ = false;
    guard([this] {
      if (field_.LostFocus) field_.LostFocus();
    });
  }

  void focusMoved(QWidget* now) {
    if (!detour_ || !now) return;
    QWidget* edit = field_.lineEdit();
    if (now == edit || now->window() != edit->window()) return;
    for (QWidget* w = now; w; w = w->parentWidget())
      if (qobject_cast<QMenuBar*>(w)) return;  // still on the way through the menus
    left();
  }

  TextField& field_;
  bool detour_ = false;
  QMetaObject::Connection watch_;
};

TextField::TextField(Window& window, std::string name)
    : Control(window, std::move(name)),
      edit_(new detail::FieldEdit(*this, window.content())),
      filter_(std::make_unique<Filter>(*this)) {
  edit_->installEventFilter(filter_.get());
  // A field has no length limit of its own: Qt's default of 32767 characters
  // would cut a pasted or loaded text before the program's checks see it.
  edit_->setMaxLength(std::numeric_limits<int>::max());
  // Code sets block the widget's signal and raise TextChange themselves, so
  // this one sees the user's edits (typing, cut, paste, undo).
  QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
    guard([this] {
      if (TextChange) TextChange();
    });
  });
  QObject::connect(edit_, &QLineEdit::returnPressed, edit_, [this] {
    guard([this] {
      if (PushButton* b = window_.defaultButton()) b->push();
    });
  });
  edit_->show();
}

TextField::~TextField() {
  edit_->removeEventFilter(filter_.get());
  filter_.reset();  // no focus change while the field goes may reach it
  QObject::disconnect(edit_, nullptr, nullptr, nullptr);
  static_cast<detail::FieldEdit*>(edit_)->detach();
  delete edit_;
}

QWidget* TextField::widget() const { return edit_; }

std::string TextField::text() const { return ss(edit_->text()); }

void TextField::setText(const std::string& text) {
  {
    QSignalBlocker block(edit_);
    edit_->setText(qs(text));
  }
  // Raised also for an unchanged text, and nested: the caller sees its effects.
  if (TextChange) TextChange();
}

bool TextField::endDetour() { return filter_->endDetour(); }

bool TextField::hasFocus() const { return edit_->hasFocus(); }
void TextField::setFocus() { edit_->setFocus(Qt::OtherFocusReason); }

bool TextField::hasSelectedText() const { return edit_->hasSelectedText(); }
void TextField::cut() { edit_->cut(); }
void TextField::copy() { edit_->copy(); }
void TextField::paste() { edit_->paste(); }
void TextField::clear() {
  if (edit_->hasSelectedText()) edit_->del();
}

// ---- TextArea ----

TextArea::TextArea(Window& window, std::string name)
    : Control(window, std::move(name)), edit_(new QPlainTextEdit(window.content())) {
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit_->show();
}

TextArea::~TextArea() { delete edit_; }

QWidget* TextArea::widget() const { return edit_; }

std::string TextArea::text() const { return ss(edit_->toPlainText().replace('\n', '\r')); }

void TextArea::setText(const std::string& text) {
  QString t = qs(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
  edit_->setPlainText(t);
}

// ---- StaticText ----

StaticText::StaticText(Window& window, std::string name)
    : Control(window, std::move(name)), label_(new QLabel(window.content())) {
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label_->show();
}

StaticText::~StaticText() { delete label_; }

QWidget* StaticText::widget() const { return label_; }

void StaticText::setText(const std::string& text) {
  text_ = text;
  QString shown = qs(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
  label_->setText(shown);
}

void StaticText::setMultiline(bool on) {
  label_->setWordWrap(on);
  const Qt::Alignment h = label_->alignment() & Qt::AlignHorizontal_Mask;
  label_->setAlignment(h | (on ? Qt::AlignTop : Qt::AlignVCenter));
}

void StaticText::setAlignment(int align) {
  const Qt::Alignment v = label_->alignment() & Qt::AlignVertical_Mask;
  const Qt::Alignment h = align == 1   ? Qt::AlignHCenter
                          : align == 2 ? Qt::AlignRight
                                       : Qt::AlignLeft;
  label_->setAlignment(h | v);
}

// ---- PushButton ----

PushButton::PushButton(Window& window, std::string name)
    : Control(window, std::move(name)), button_(new QPushButton(window.content())) {
  QObject::connect(button_, &QPushButton::clicked, button_, [this] {
    guard([this] {
      if (Action) Action();
    });
  });
  button_->show();
}

PushButton::~PushButton() {
  QObject::disconnect(button_, nullptr, nullptr, nullptr);
  delete button_;
}

QWidget* PushButton::widget() const { return button_; }

std::string PushButton::caption() const {
  return ss(button_->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
}
void PushButton::setCaption(const std::string& caption) {
  button_->setText(detail::literalText(caption));
}

void PushButton::setDefault(bool on) {
  default_ = on;
  // In a dialog Qt presses it on Return; in a main window the fields do.
  button_->setDefault(on);
}

void PushButton::push() {
  if (enabled() && Action) Action();
}

// ---- CheckBox ----

CheckBox::CheckBox(Window& window, std::string name)
    : Control(window, std::move(name)), box_(new QCheckBox(window.content())) {
  QObject::connect(box_, &QCheckBox::toggled, box_, [this] {
    guard([this] {
      if (Action) Action();
    });
  });
  box_->show();
}

CheckBox::~CheckBox() {
  QObject::disconnect(box_, nullptr, nullptr, nullptr);
  delete box_;
}

QWidget* CheckBox::widget() const { return box_; }

std::string CheckBox::caption() const {
  return ss(box_->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
}
void CheckBox::setCaption(const std::string& caption) {
  box_->setText(detail::literalText(caption));
}
bool CheckBox::value() const { return box_->isChecked(); }

void CheckBox::setValue(bool on) {
  if (box_->isChecked() == on) return;
  {
    QSignalBlocker block(box_);
    box_->setChecked(on);
  }
  if (Action) Action();
}

// ---- Timer ----

Timer::Timer(Window& window, std::string name)
    : Control(window, std::move(name)), timer_(new QTimer()) {
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] { guard([this] { fire(); }); });
}

Timer::~Timer() { delete timer_; }

void Timer::setMode(int mode) {
  mode_ = (mode == 1 || mode == 2) ? mode : 0;
  timer_->stop();
  if (mode_ == 0) return;
  timer_->setSingleShot(mode_ == 1);
  timer_->start(period_);
}

void Timer::setPeriod(int ms) {
  period_ = std::max(0, ms);
  // A running timer starts its period afresh.
  if (mode_ != 0) setMode(mode_);
}

void Timer::fire() {
  if (mode_ == 1) {
    mode_ = 0;
    timer_->stop();
  }
  if (Action) Action();
}

}  // namespace pf
