// The entry fields: a field holds nothing but digits worth at most 65534. A
// refused text loses its last character until it passes, with the alert sheet
// telling why. The shortening is worked out in one pass and set once, so a
// long paste neither recurses per character nor takes quadratic time; the
// sheet still sees the messages in the order the removals give them.
#include <string>

#include "engine/checks.h"
#include "numtext/numtext.h"
#include "window/alert_window.h"
#include "window/window1.h"

void Window1::entryTextChange(pf::TextField& me) {
  const std::string text = me.text();
  const auto check = engine::checkEntry(text);
  // Every non-digit removal comes before every removal by value; the sheet
  // is left with the last message set.
  if (check.nonDigitRemovals > 0) showAlert("Numbers Only Please!");
  if (check.tooLargeRemovals > 0) showAlert(num::StrInt(engine::kMaxEntryValue) + " is the MAX!");
  // The nested TextChange this raises finds a passing text and only enables Draw.
  if (check.text != text) me.setText(check.text);
  Window1::instance().find<pf::PushButton>("DrawButton").setEnabled(true);
}

void Window1::DataEntry1_TextChange() { entryTextChange(find<pf::TextField>(entryFieldName(1))); }
void Window1::DataEntry2_TextChange() { entryTextChange(find<pf::TextField>(entryFieldName(2))); }
void Window1::DataEntry3_TextChange() { entryTextChange(find<pf::TextField>(entryFieldName(3))); }
void Window1::DataEntry4_TextChange() { entryTextChange(find<pf::TextField>(entryFieldName(4))); }
void Window1::DataEntry5_TextChange() { entryTextChange(find<pf::TextField>(entryFieldName(5))); }
void Window1::DataEntry6_TextChange() { entryTextChange(find<pf::TextField>(entryFieldName(6))); }
void Window1::DataEntry7_TextChange() { entryTextChange(find<pf::TextField>(entryFieldName(7))); }
void Window1::DataEntry8_TextChange() { entryTextChange(find<pf::TextField>(entryFieldName(8))); }
