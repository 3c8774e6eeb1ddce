// The entry check, the same for all eight entry fields: a text that is not
// digits worth at most 65534 is cut from its end until it passes, and the
// alert sheet is left with the message of the last removal.
#include <string>

#include <QLineEdit>

#include "numtext/numtext.h"
#include "tests/window/editing_fixture.h"
#include "window/globals_window.h"

namespace {

struct EntryCase {
  std::string text;     // what lands in the field at once (a paste, a load)
  std::string after;    // the field's text once the check has run
  std::string message;  // the sheet's last message; empty: no sheet
};

const EntryCase kEntryCases[] = {
    {"", "", ""},
    {"0", "0", ""},
    {"007", "007", ""},
    {"00000", "00000", ""},
    {"65534", "65534", ""},
    {"000000000065534", "000000000065534", ""},
    {"12a34", "12", "Numbers Only Please!"},
    {"x123", "", "Numbers Only Please!"},
    {"1x23", "1", "Numbers Only Please!"},
    {"-5", "", "Numbers Only Please!"},
    {" 7", "", "Numbers Only Please!"},
    {"1.5", "1", "Numbers Only Please!"},
    {"12\xC3\xA9", "12", "Numbers Only Please!"},  // a letter outside ASCII
    {"65535", "6553", "65534 is the MAX!"},
    {"65537", "6553", "65534 is the MAX!"},
    {"75000", "7500", "65534 is the MAX!"},
    {"655340", "65534", "65534 is the MAX!"},
    {"70000", "7000", "65534 is the MAX!"},
    {"0000099999", "000009999", "65534 is the MAX!"},
    // A non-digit goes first; the value is tested on what is left.
    {"123456x", "12345", "65534 is the MAX!"},
    {"99999a", "9999", "65534 is the MAX!"},
};

class EntryCheck : public EditingTest, public ::testing::WithParamInterface<int> {};

TEST_P(EntryCheck, CutsARefusedTextFromItsEndAndSaysWhy) {
  pf::TextField& entry = field("DataEntry" + num::StrInt(GetParam()));
  for (const EntryCase& c : kEntryCases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    closeSheet();
    drawButton().setEnabled(false);
    entry.setText(c.text);
    EXPECT_EQ(entry.text(), c.after);
    if (c.message.empty())
      EXPECT_EQ(sheetMessage(), std::nullopt);
    else
      EXPECT_EQ(sheetMessage(), c.message);
    EXPECT_TRUE(drawButton().enabled());
  }
  EXPECT_EQ(redraws, 0);
}

INSTANTIATE_TEST_SUITE_P(AllEntries, EntryCheck, ::testing::Range(1, 9));

TEST_F(EditingTest, TypingChecksEachKeyAndNeverRedraws) {
  QLineEdit* edit = field(entryFieldName(1)).lineEdit();
  edit->setFocus();
  QTest::keyClicks(edit, "1234");
  EXPECT_EQ(field(entryFieldName(1)).text(), "1234");
  EXPECT_EQ(sheetMessage(), std::nullopt);

  edit->clear();
  QTest::keyClicks(edit, "6553");
  QTest::keyClicks(edit, "5");
  EXPECT_EQ(field(entryFieldName(1)).text(), "6553");
  EXPECT_EQ(sheetMessage(), "65534 is the MAX!");

  // A digit typed in front takes the value too high: the last digit goes.
  edit->setText("5000");
  edit->setCursorPosition(0);
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(field(entryFieldName(1)).text(), "7500");
  EXPECT_EQ(redraws, 0);
}

TEST_F(EditingTest, AOneMegabytePasteIsCutInOnePass) {
  std::string huge = "12a";
  huge.append(1'000'000, '9');
  field(entryFieldName(1)).setText(huge);
  EXPECT_EQ(field(entryFieldName(1)).text(), "12");
  EXPECT_EQ(sheetMessage(), "Numbers Only Please!");

  field(entryFieldName(2)).setText(std::string(1'000'000, '7'));
  EXPECT_EQ(field(entryFieldName(2)).text(), "7777");
  EXPECT_EQ(sheetMessage(), "65534 is the MAX!");
}

// The field itself has no length limit: a long text reaches the check whole.
TEST_F(EditingTest, ATextLongerThanQtsDefaultLimitIsKeptWhole) {
  const std::string zeros(40'000, '0');
  field(entryFieldName(1)).setText(zeros + "7");
  EXPECT_EQ(field(entryFieldName(1)).text(), zeros + "7");
  EXPECT_EQ(sheetMessage(), std::nullopt);
}

TEST_F(EditingTest, ALoadedEntryIsCheckedLikeATypedOne) {
  std::string block;
  auto value = [&](const std::string& v) { block += "\r%%brmk " + v; };
  for (int entry = 1; entry <= 8; ++entry) value(entry == 7 ? "70000" : "");
  for (int component = 0; component < 24; ++component) value("0");
  for (const char* v : {"100", "10", "0", "10", "1.0.0", "False", "Saved"}) value(v);

  Globals::PrefsIn("%!PS-Adobe-3.0 EPSF-3.0" + block);
  EXPECT_EQ(field(entryFieldName(7)).text(), "7000");
  EXPECT_EQ(sheetMessage(), "65534 is the MAX!");
}

}  // namespace
