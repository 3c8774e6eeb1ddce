#include "platform/fonts.h"

#include <QApplication>

namespace pf {

// Text sizes are pixels, as on the screen the program was drawn for.
QFont fontFor(const std::string& family, int size, bool bold, bool italic) {
  QFont f;
  if (family == "System" || family.empty()) {
    f = QApplication::font();
  } else if (family == "Geneva") {
    f = QFont(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
  } else {
    f = QFont(QString::fromStdString(family));
    f.setStyleHint(QFont::SansSerif);
  }
  if (size > 0) f.setPixelSize(size);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

}  // namespace pf
