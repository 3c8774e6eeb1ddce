// Open and the template items: a saved document comes back whole and is
// drawn; a file that cannot be read, or holds no settings block, is refused
// with a message and changes nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "app/templates.h"
#include "platform/application.h"
#include "tests/window/files_fixture.h"
#include "window/menu_bar.h"

namespace {

using engine::Document;
using engine::Rgb;

// Drives the window's own Open and template actions against files in a test folder, with the
// dialogs' answers set beforehand. The usual path is makeRichDocument, save, a change to the bytes
// on disk, backToStartup, then the action under test. save must come before backToStartup, because
// it writes whatever the window holds at that moment. Results are judged by comparing
// describe(Globals::snapshot()) before and after, while erases, theSurfacePic and dialogs->errors
// show whether the action drew or complained.
class OpenTest : public FilesTest {
 protected:
  // A document that differs from the start-up one in every value it holds.
  void makeRichDocument() {
    setEntries({"123", "45", "7"});
    setColour(1, pf::Color::rgb(200, 10, 30));
    setColour(2, pf::Color::rgb(0, 128, 255));
    setColour(3, pf::Color::rgb(17, 34, 51));
    setColour(8, pf::Color::rgb(1, 2, 3));
    field("MagText").setText("150");
    field("HeightText").setText("20");
    field("GuardBarText").setText("-15");
    field("MarginText").setText("12");
    // Stays last: the redraw it sets off then uses the values typed above, so theSurfacePic
    // matches the finished document.
    checkBox().setValue(true);  // its action turns the switch on and redraws
    ASSERT_TRUE(Globals::theExpansion);
  }

  // Saves the window's document through Save As.
  void save(const std::string& file) {
    dialogs->saveAnswer = file;
    w->_FileSave_Action();
    ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  }

  void backToStartup() {
    App::instance().SetInitialState();
    // Clicked only when on, so that the box and theExpansion both end up off.
    if (checkBox().value()) checkBox().setValue(false);
    ASSERT_FALSE(Globals::theExpansion);
    // Cleared last, so a redraw caused by the reset itself is not counted against the action a
    // test runs next.
    erases = 0;
  }
};

TEST_F(OpenTest, OpenBringsASavedDocumentBackWholeAndDrawsIt) {
  makeRichDocument();
  const std::string saved = describe(Globals::snapshot());
  const int previewW = Globals::theSurfacePic->width();
  save(path("rich.eps"));
  backToStartup();
  // Guards the width check at the end: if the start-up preview were as wide as the rich one, a
  // missing redraw would go unnoticed.
  ASSERT_NE(Globals::theSurfacePic->width(), previewW);
  dialogs->openAnswer = path("rich.eps");

  EXPECT_FALSE(w->_FileOpen_Action());

  EXPECT_EQ(dialogs->opens, std::vector<std::string>{"BRMKEPSF"});
  EXPECT_EQ(describe(Globals::snapshot()), saved);
  // The check box is a control of its own beside the document, so it is checked separately from
  // the snapshot.
  EXPECT_TRUE(checkBox().value());
  ASSERT_TRUE(Globals::theSurfacePic);
  EXPECT_EQ(Globals::theSurfacePic->width(), previewW);
  EXPECT_TRUE(dialogs->errors.empty());
}

// After a start without any drawing, the redraw of a cancelled Open is the first preview.
TEST_F(OpenTest, CancelRedrawsAndChangesNothing) {
  setEntries({"123"});
  const std::string before = describe(Globals::snapshot());
  ASSERT_FALSE(Globals::theSurfacePic);

  w->_FileOpen_Action();

  EXPECT_EQ(describe(Globals::snapshot()), before);
  // Exactly one redraw, and since no picture existed before, it must be the one that makes
  // theSurfacePic.
  EXPECT_EQ(erases, 1);
  EXPECT_TRUE(Globals::theSurfacePic);
  EXPECT_TRUE(dialogs->errors.empty());
}

struct UnreadableCase {
  const char* what;
  const char* name;
  // Puts the obstacle at the path before Open runs. A plain function pointer is enough because the
  // lambdas below capture nothing.
  void (*make)(const QString& path);
  bool rootIgnores;  // permissions do not stop root
};
// GoogleTest finds this by argument type and prints the label in place of the struct's raw bytes.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.what; }

class OpenUnreadable : public OpenTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(OpenUnreadable, StopsWithAMessageAndNeitherChangesNorDraws) {
  const UnreadableCase& c = GetParam();
  if (c.rootIgnores && ::geteuid() == 0) GTEST_SKIP() << "file permissions do not stop root";
  const QString file = dir.filePath(c.name);
  c.make(file);
  setEntries({"123"});
  const std::string before = describe(Globals::snapshot());
  dialogs->openAnswer = file.toStdString();

  w->_FileOpen_Action();

  expectOneErrorNaming(c.name);
  EXPECT_EQ(describe(Globals::snapshot()), before);
  // Unlike a cancelled Open, which redraws once, a failed read must not draw, so the window still
  // has no preview.
  EXPECT_EQ(erases, 0);
  EXPECT_FALSE(Globals::theSurfacePic);
}

// The missing case creates nothing on purpose. The pipe has no writer, so a reader that opened it
// in the ordinary blocking way would hang the test instead of failing it.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenUnreadable,
    ::testing::Values(
        UnreadableCase{"missing", "gone.eps", [](const QString&) {}, false},
        UnreadableCase{"folder", "F.eps", [](const QString& p) { QDir().mkdir(p); }, false},
        UnreadableCase{"pipe", "pipe.eps",
                       [](const QString& p) { ::mkfifo(p.toLocal8Bit().constData(), 0600); },
                       false},
        // Sparse: no disk space is used for the hole.
        UnreadableCase{"larger than 64 MiB", "huge.eps",
                       [](const QString& p) {
                         QFile f(p);
                         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                         // One byte past the limit, the smallest size that has to be refused.
                         ASSERT_TRUE(f.resize(pf::files::kMaxReadBytes + 1));
                       },
                       false},
        UnreadableCase{"no read permission", "locked.eps",
                       [](const QString& p) {
                         // Written before the permissions are removed, and with a settings line in
                         // it, so that the refusal can only come from the lack of read permission.
                         filetest::writeFile(p, "\r%%brmk 9");
                         ::chmod(p.toLocal8Bit().constData(), 0);
                       },
                       true}),
    [](const auto& info) {
      std::string n = info.param.what;
      // GoogleTest names take only letters, digits and underscores: "larger than 64 MiB" becomes
      // "larger_than_64_MiB". The cast is needed because isalnum is undefined for negative char
      // values.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// What the file holds in place of a settings block.
struct NoBlockCase {
  const char* what;
  // Receives the bytes of a properly saved document, so a case can spoil just one thing in it;
  // cases that need no original ignore the argument.
  std::string (*content)(const std::string& savedDocument);
};
void PrintTo(const NoBlockCase& c, std::ostream* os) { *os << c.what; }

class OpenWithoutBlock : public OpenTest, public ::testing::WithParamInterface<NoBlockCase> {};

TEST_P(OpenWithoutBlock, IsRefusedAndChangesNothing) {
  makeRichDocument();
  save(path("rich.eps"));
  const std::string content = GetParam().content(filetest::readFile(dir.filePath("rich.eps")));
  filetest::writeFile(dir.filePath("other.eps"), content);
  const std::string before = describe(Globals::snapshot());
  // Kept only to compare addresses: the same picture object must still be on show after the
  // refusal.
  const pf::Picture* shown = Globals::theSurfacePic.get();
  // Preparing the document has already drawn, so counting starts afresh here.
  erases = 0;
  dialogs->openAnswer = path("other.eps");

  w->_FileOpen_Action();

  expectOneErrorNaming("other.eps");
  EXPECT_NE(dialogs->errors[0].find("holds no Brindlemark settings"), std::string::npos)
      << dialogs->errors[0];
  EXPECT_EQ(describe(Globals::snapshot()), before);
  EXPECT_TRUE(checkBox().value());
  EXPECT_EQ(erases, 0);
  EXPECT_EQ(Globals::theSurfacePic.get(), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, OpenWithoutBlock,
    ::testing::Values(NoBlockCase{"empty", [](const std::string&) { return std::string(); }},
                      NoBlockCase{"foreign",
                                  [](const std::string&) {
                                    return std::string(
                                        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n"
                                        "%%Creator: someone else\n0 0 72 72 rectfill\n%%EOF\n");
                                  }},
                      NoBlockCase{"line feeds",
                                  [](const std::string& saved) {
                                    std::string s = saved;
                                    // The reader looks for "\r%%brmk "; here each settings line
                                    // starts with "\n%%brmk " instead, though its text is
                                    // otherwise intact.
                                    for (char& ch : s)
                                      if (ch == '\r') ch = '\n';
                                    return s;
                                  }},
                      NoBlockCase{"carriage returns and line feeds",
                                  [](const std::string& saved) {
                                    std::string s;
                                    // "\r%%brmk 150\r" turns into "\r\n%%brmk 150\r\n", so the
                                    // carriage return no longer stands directly before the prefix.
                                    for (char ch : saved)
                                      s += ch == '\r' ? std::string("\r\n") : std::string(1, ch);
                                    return s;
                                  }},
                      NoBlockCase{"block prefix without its line separator",
                                  [](const std::string&) {
                                    // The prefix follows a space instead of a carriage return, so
                                    // finding "%%brmk" alone must not count as a block.
                                    return std::string("%!PS-Adobe-3.0 EPSF-3.0 %%brmk 123\r");
                                  }}),
    [](const auto& info) {
      std::string n = info.param.what;
      // Replacing spaces is enough here, as these labels hold nothing else but letters.
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// A file cut short inside its settings block keeps what it still holds.
TEST_F(OpenTest, ATruncatedDocumentGivesBackWhatItHolds) {
  makeRichDocument();
  save(path("rich.eps"));
  const std::string saved = filetest::readFile(dir.filePath("rich.eps"));
  // 150 is the magnification typed by makeRichDocument. Cutting at the carriage return before it
  // keeps the entries and colours and drops the magnification and what follows.
  const size_t cut = saved.find("\r%%brmk 150\r");
  ASSERT_NE(cut, std::string::npos);
  filetest::writeFile(dir.filePath("cut.eps"), saved.substr(0, cut));
  backToStartup();
  dialogs->openAnswer = path("cut.eps");

  w->_FileOpen_Action();

  const Document d = Globals::snapshot();
  EXPECT_EQ(d.entries[0], "123");
  EXPECT_EQ(d.entries[2], "7");
  // The array counts from 0 and setColour from 1: colours[1] is what setColour(2, ...) stored, and
  // colours[7] belongs to setColour(8, ...).
  EXPECT_EQ(d.colours[1], (Rgb{0, 128, 255}));
  EXPECT_EQ(d.colours[7], (Rgb{1, 2, 3}));
  // Values past the cut come back empty; they do not keep what the window held before Open.
  EXPECT_EQ(d.mag, "");
  EXPECT_EQ(d.margin, "");
  EXPECT_FALSE(d.expansion);
  EXPECT_TRUE(dialogs->errors.empty());
}

// Control bytes stored in a value by another program stop at the reader: the
// fields hold what stands before them, and the next save writes clean lines.
TEST_F(OpenTest, ControlBytesInStoredValuesReachNeitherTheFieldsNorTheNextSave) {
  makeRichDocument();
  save(path("rich.eps"));
  const std::string saved = filetest::readFile(dir.filePath("rich.eps"));
  // The zero byte is built with a count because the literal "\0" would convert to an empty string.
  for (const std::string& control :
       {std::string(1, '\0'), std::string("\v"), std::string("\x7f")}) {
    SCOPED_TRACE(testing::PrintToString(control));
    std::string tampered = saved;
    for (const std::string value : {"\r%%brmk 150\r", "\r%%brmk 12\r"}) {
      const size_t at = tampered.find(value);
      ASSERT_NE(at, std::string::npos);
      // Inserts just before the closing carriage return: "\r%%brmk 12\r" is 11 characters long, so
      // the text goes in at offset 10 and the line becomes 12, the control byte, then "(injected)
      // print".
      tampered.insert(at + value.size() - 1, control + "(injected) print");
    }
    filetest::writeFile(dir.filePath("tampered.eps"), tampered);
    // Each pass starts from the reset window, so values loaded in the pass before cannot satisfy
    // the checks below.
    backToStartup();
    dialogs->openAnswer = path("tampered.eps");
    w->_FileOpen_Action();
    EXPECT_EQ(field("MagText").text(), "150");
    EXPECT_EQ(field("MarginText").text(), "12");

    save(path("again.eps"));
    const std::string again = filetest::readFile(dir.filePath("again.eps"));
    // Magnification and height must be neighbouring lines again, which leaves no room for a
    // remnant between them.
    EXPECT_NE(again.find("\r%%brmk 150\r%%brmk 20\r"), std::string::npos);
    EXPECT_NE(again.find("\r%%brmk 12\r"), std::string::npos);
    EXPECT_EQ(again.find("injected"), std::string::npos);
  }
}

// A TAB stored in a value is a blank, as the number reader always took it:
// the magnification "<TAB>150" draws at 150, and the next save writes no TAB.
TEST_F(OpenTest, ATabStoredInAValueReadsAsABlank) {
  makeRichDocument();
  const int previewW = Globals::theSurfacePic->width();
  save(path("rich.eps"));
  std::string tampered = filetest::readFile(dir.filePath("rich.eps"));
  const size_t at = tampered.find("\r%%brmk 150\r");
  ASSERT_NE(at, std::string::npos);
  // The carriage return, "%%brmk" and the space take 8 characters, so the TAB lands directly
  // before 150.
  tampered.insert(at + 8, "\t");
  filetest::writeFile(dir.filePath("tab.eps"), tampered);
  backToStartup();
  dialogs->openAnswer = path("tab.eps");

  w->_FileOpen_Action();

  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  EXPECT_EQ(field("MagText").text(), " 150");
  ASSERT_TRUE(Globals::theSurfacePic);
  EXPECT_EQ(Globals::theSurfacePic->width(), previewW);
  save(path("again.eps"));
  const std::string again = filetest::readFile(dir.filePath("again.eps"));
  // Two spaces: the first belongs to the prefix, the second is the blank that the TAB became.
  EXPECT_NE(again.find("\r%%brmk  150\r"), std::string::npos);
  EXPECT_EQ(again.find("%%brmk \t"), std::string::npos);
}

// The template items: what happens to a template listed at start-up.
struct TemplateCase {
  const char* what;
  // Changes the file after the menu has been built, so the item stays listed whatever happens to
  // its file.
  void (*afterScan)(const QString& templatePath);
  bool loads;
  bool redraws;
  bool tells;
};
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.what; }

class TemplateItem : public OpenTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(TemplateItem, LoadsTheTemplateWhenItCan) {
  const TemplateCase& c = GetParam();
  ASSERT_TRUE(QDir(dir.path()).mkdir("Templates"));
  // Must precede ScanTemplates, which then finds the Templates folder made here.
  pf::setApplicationFolder(dir.path().toStdString());
  makeRichDocument();
  const std::string saved = describe(Globals::snapshot());
  const QString file = dir.filePath("Templates/Label.eps");
  save(file.toStdString());
  backToStartup();
  ScanTemplates();
  ASSERT_EQ(Globals::theFormatSize, 1);
  ASSERT_EQ(menus::FormatsTemplateName(0)->text(), "Label.eps");
  c.afterScan(file);
  // Makes the window differ from the template as well as from the start-up state, so loading and
  // leaving alone give different snapshots.
  setEntries({"9"});
  const std::string before = describe(Globals::snapshot());

  EXPECT_FALSE(w->_FormatsTemplateName_Action(0));

  EXPECT_EQ(describe(Globals::snapshot()), c.loads ? saved : before);
  // Only whether a redraw took place is compared, not how many.
  EXPECT_EQ(erases > 0, c.redraws);
  if (c.tells) {
    expectOneErrorNaming("Label.eps");
  } else {
    EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  }
}

// A deleted template ends like a cancelled Open, with a redraw and no message, whereas one that
// exists but cannot be used gives a message and no redraw.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateItem,
    ::testing::Values(TemplateCase{"present", [](const QString&) {}, true, true, false},
                      TemplateCase{"deleted since start-up",
                                   [](const QString& p) { QFile::remove(p); }, false, true, false},
                      TemplateCase{"rewritten without a settings block",
                                   [](const QString& p) {
                                     filetest::writeFile(p, "%!PS-Adobe-3.0 EPSF-3.0\n%%EOF\n");
                                   },
                                   false, false, true},
                      TemplateCase{"replaced by a pipe",
                                   [](const QString& p) {
                                     // The old file has to go first, since mkfifo fails on a path
                                     // that already exists.
                                     QFile::remove(p);
                                     ::mkfifo(p.toLocal8Bit().constData(), 0600);
                                   },
                                   false, false, true}),
    [](const auto& info) {
      std::string n = info.param.what;
      // Tests for more than spaces because "deleted since start-up" also holds a hyphen.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
