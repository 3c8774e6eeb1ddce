// The concrete controls: TextField, TextArea, StaticText, PushButton, CheckBox, Timer.
// Canvas has a header of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/control.h"

class QLineEdit;
class QLabel;
class QPushButton;
class QCheckBox;
class QTimer;
class QPlainTextEdit;

namespace pf {

class TextField : public Control {
 public:
  TextField(Window& window, std::string name);
  ~TextField() override;
  QWidget* widget() const override;

  // UTF-8. Setting the text from code always raises TextChange at once, nested
  // in the setter, also when the text is unchanged.
  std::string text() const;
  void setText(const std::string& text);

  // Raised after every change of the text, by the user or by code.
  std::function<void()> TextChange;
  // Raised when the field loses the keyboard focus to another control of its
  // window, or when the focus is cleared; not when a menu, a sheet or another
  // window takes the activation. After such a detour it is raised once the
  // focus lands on another control of the window instead of coming back.
  std::function<void()> LostFocus;
  // Ends editing that a detour left open, raising LostFocus, and answers
  // true; false, and nothing raised, when there was none.
  bool endDetour();

  bool hasFocus() const;
  void setFocus();

  // The Edit menu's operations on this field.
  bool hasSelectedText() const;
  void cut();
  void copy();
  void paste();
  void clear();  // deletes the selection

  QLineEdit* lineEdit() const { return edit_; }

 private:
  QLineEdit* edit_;
  class Filter;
  std::unique_ptr<Filter> filter_;
};

// A multi-line, editable text area (plain text).
class TextArea : public Control {
 public:
  TextArea(Window& window, std::string name);
  ~TextArea() override;
  QWidget* widget() const override;
  std::string text() const;
  void setText(const std::string& text);

 private:
  QPlainTextEdit* edit_;
};

class StaticText : public Control {
 public:
  StaticText(Window& window, std::string name);
  ~StaticText() override;
  QWidget* widget() const override;
  // A carriage return in the text shows as a line break.
  std::string text() const { return text_; }
  void setText(const std::string& text);
  void setMultiline(bool on);
  // 0 left, 1 centre, 2 right.
  void setAlignment(int align);

 private:
  QLabel* label_;
  std::string text_;
};

class PushButton : public Control {
 public:
  PushButton(Window& window, std::string name);
  ~PushButton() override;
  QWidget* widget() const override;
  std::string caption() const;
  void setCaption(const std::string& caption);
  // The window's default button: Return in any of the window's text fields presses it.
  void setDefault(bool on);
  bool isDefault() const { return default_; }
  // Presses the button as a click would: raises Action when the button is enabled.
  void push();

  std::function<void()> Action;

 private:
  QPushButton* button_;
  bool default_ = false;
};

class CheckBox : public Control {
 public:
  CheckBox(Window& window, std::string name);
  ~CheckBox() override;
  QWidget* widget() const override;
  std::string caption() const;
  void setCaption(const std::string& caption);
  bool value() const;
  // Raises Action once for every change of the value, from a click or from code;
  // setting the value it already has raises nothing.
  void setValue(bool on);

  std::function<void()> Action;

 private:
  QCheckBox* box_;
};

// Mode 0 off, 1 fires once after the period, 2 fires every period (milliseconds).
// Fires on the user-interface thread, also while a mouse button is held.
class Timer : public Control {
 public:
  Timer(Window& window, std::string name);
  ~Timer() override;
  QWidget* widget() const override { return nullptr; }
  int mode() const { return mode_; }
  void setMode(int mode);
  int period() const { return period_; }
  void setPeriod(int ms);
  // Fires the timer's action now, as a tick would (for tests).
  void fire();

  std::function<void()> Action;

 private:
  QTimer* timer_;
  int mode_ = 0;
  int period_ = 1000;
};

}  // namespace pf
