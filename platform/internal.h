// Helpers that the platform's own source files share and nothing outside uses.
#pragma once

#include <string>

#include <QColor>
#include <QLineEdit>
#include <QRect>
#include <QString>

#include "platform/color.h"
#include "platform/control.h"

class QWidget;

namespace pf {

class Application;
class MenuBar;
class MenuItem;
class TextField;
class Window;

namespace detail {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }
inline QColor qcolor(Color c) { return QColor(c.red(), c.green(), c.blue()); }
inline Color color(QRgb rgb) { return Color{uint32_t(rgb) & 0xFFFFFFu}; }

// Menus and buttons read "&" as a mnemonic marker; ours show it literally.
inline QString literalText(const std::string& s) {
  return qs(s).replace('&', QStringLiteral("&&"));
}

// Where a control stands once the window's content area differs from its
// initial size by (dw, dh): it keeps its distance to every edge it is locked to.
QRect lockedGeometry(const Placement& p, int dw, int dh);

// The line edit behind every TextField: knows its field, and keeps Return for
// itself so that a dialog does not press its default button a second time.
class FieldEdit : public QLineEdit {
 public:
  FieldEdit(TextField& field, QWidget* parent) : QLineEdit(parent), field_(&field) {}
  TextField* field() const { return field_; }
  void detach() { field_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TextField* field_;
};

// The text field that the Edit menu acts on: the focused one, or the one that
// had the focus when a menu opened.
TextField* editTarget();
void rememberEditTarget();

// Chooses an item: the front window's handler, then the application's (when
// there is one), then the item's own default (Quit quits, the Edit items act
// on the field).
void dispatchMenuItem(MenuItem& item, Application* app);
// The same with the registered application, if any.
void dispatchMenuItem(MenuItem& item);
bool isEditItem(const MenuItem& item);
void runEditItem(const MenuItem& item);

// The menu bar that serves keys typed into a widget; nullptr when none does.
MenuBar* barForWidget(QWidget* w);

}  // namespace detail
}  // namespace pf

namespace pf::detail {
// Deletes every window, open or waiting for deletion (before Qt goes down).
void destroyAllWindows();
// The window's top-level widget if it has been made, without making it.
QWidget* existingHost(const Window& w);
// The front window's widget, so that a dialog stands over the document it acts
// on (and goes with it) instead of in the middle of the screen; else the
// active window, if any.
QWidget* frontWindowWidget();
}  // namespace pf::detail
