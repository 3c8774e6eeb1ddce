// The Templates folder beside the program, listed into the Formats menu.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "app/startup.h"
#include "app/templates.h"
#include "engine/document.h"
#include "output/eps.h"
#include "output/tiff.h"
#include "platform/application.h"
#include "platform/file_writer.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "tests/fixtures/program_fixture.h"
#include "window/menu_bar.h"
#include "window/module_state.h"

namespace {

using engine::Document;
using engine::startupUnits;

// A document exactly as Save As writes it.
std::string savedDocument() {
  Document doc;
  doc.entries[0] = "123";
  const std::vector<uint32_t> pixels(20 * 10, 0xFFFFFF);
  const TIFFModule::Preview preview{20, 10, pixels};
  output::EpsOutcome eps =
      output::PS_Standard(doc, preview, TIFFModule::kBigEndian, 1.0f, startupUnits(), "1.0.0",
                          "%%CreationDate: (01/02/03) (04:05)");
  EXPECT_TRUE(eps) << eps.failure;
  return eps.bytes;
}

enum class Kind {
  Ours,          // a saved document with its codes
  OtherCreator,  // codes of another program
  Copied,        // a saved document whose codes were lost on the way
  Foreign,       // an EPS of another program, no codes
  Folder,
  Fifo,
};

struct Entry {
  std::string name;
  Kind kind;
};

struct FolderCase {
  const char* what;
  bool folderExists;
  std::vector<Entry> entries;
  std::vector<std::string> menu;  // the Formats menu's texts afterwards
  int formatSize;
  friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.what; }
};

std::string testName(const char* what) {
  std::string name;
  for (const char* p = what; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

class TemplatesTest : public ProgramTest, public ::testing::WithParamInterface<FolderCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(appFolder.isValid());
    pf::setApplicationFolder(appFolder.path().toStdString());
    _NewAppInstance();
  }

  std::string templates() const {
    return pf::files::join(appFolder.path().toStdString(), "Templates");
  }

  void make(const Entry& e) {
    const std::string path = pf::files::join(templates(), e.name);
    switch (e.kind) {
      case Kind::Folder:
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        return;
      case Kind::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        return;
      case Kind::Foreign:
        pf::files::writeAtomically(path, "%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: Another Program\r");
        return;
      default:
        break;
    }
    pf::files::writeAtomically(path, savedDocument());
    if (e.kind == Kind::Ours) {
      ASSERT_TRUE(pf::files::setCodes(path, "EPSF", "KTVP"));
    }
    if (e.kind == Kind::OtherCreator) {
      ASSERT_TRUE(pf::files::setCodes(path, "EPSF", "ARTY"));
    }
  }

  static std::vector<std::string> formatsMenu() {
    std::vector<std::string> texts;
    for (const auto& item : Menu::instance().find("UntitledMenu0")->children())
      texts.push_back(item->text());
    return texts;
  }

  QTemporaryDir appFolder;
};

TEST_P(TemplatesTest, FormatsMenuListsTheTemplates) {
  const FolderCase& c = GetParam();
  if (c.folderExists) {
    ASSERT_EQ(::mkdir(templates().c_str(), 0755), 0);
  }
  for (const Entry& e : c.entries) make(e);

  ScanTemplates();

  EXPECT_EQ(formatsMenu(), c.menu);
  EXPECT_EQ(Globals::theFormatSize, c.formatSize);
  for (int i = 0; i < int(c.menu.size()); ++i) {
    ASSERT_NE(menus::FormatsTemplateName(i), nullptr);
    EXPECT_EQ(menus::FormatsTemplateName(i)->text(), c.menu[i]);
  }
}

const FolderCase kFolders[] = {
    {"two templates, listed by name",
     true,
     {{"B.eps", Kind::Ours}, {"A.eps", Kind::Ours}},
     {"A.eps", "B.eps"},
     2},
    {"a resource-fork file beside its template",
     true,
     {{"._A.eps", Kind::Ours}, {"A.eps", Kind::Ours}},
     {"A.eps"},
     1},
    {"only a resource-fork file", true, {{"._A.eps", Kind::Ours}}, {"TemplateName"}, 0},
    {"another creator", true, {{"C.eps", Kind::OtherCreator}, {"Z.eps", Kind::Ours}}, {"Z.eps"}, 1},
    {"other extensions",
     true,
     {{"D.ps", Kind::Ours}, {"E.epsf", Kind::Ours}, {"eps", Kind::Ours}, {"F.EPS", Kind::Ours}},
     {"TemplateName"},
     0},
    {"a folder named like a template", true, {{"F.eps", Kind::Folder}}, {"TemplateName"}, 0},
    {"a pipe named like a template",
     true,
     {{"G.eps", Kind::Fifo}, {"H.eps", Kind::Ours}},
     {"H.eps"},
     1},
    {"empty folder", true, {}, {"No Templates Found"}, 0},
    {"no folder", false, {}, {"No Templates Directory Found"}, 0},
    {"a template copied without its codes", true, {{"Copy.eps", Kind::Copied}}, {"Copy.eps"}, 1},
    {"an EPS of another program without codes",
     true,
     {{"Other.eps", Kind::Foreign}},
     {"TemplateName"},
     0},
    {"three templates, names shown literally",
     true,
     {{"R&D.eps", Kind::Ours}, {"S t.eps", Kind::Copied}, {".hidden.eps", Kind::Ours}},
     {".hidden.eps", "R&D.eps", "S t.eps"},
     3},
};

INSTANTIATE_TEST_SUITE_P(Folders, TemplatesTest, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return testName(info.param.what); });

// Codes are read from whatever the folder holds, but a folder that carries
// ours, or a FIFO, is no template; a link to a template is one.
TEST(TemplateCreatorCode, OnlyARegularFileCountsWhateverCodesItCarries) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  const std::string folder = pf::files::join(root, "F.eps"), file = pf::files::join(root, "T.eps");
  const std::string link = pf::files::join(root, "L.eps"), fifo = pf::files::join(root, "P.eps");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_TRUE(pf::files::setCodes(folder, "EPSF", "KTVP"));
  pf::files::writeAtomically(file, "%!PS");
  ASSERT_TRUE(pf::files::setCodes(file, "EPSF", "KTVP"));
  ASSERT_EQ(::symlink("T.eps", link.c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  EXPECT_EQ(templateCreatorCode(folder), "");
  EXPECT_EQ(templateCreatorCode(fifo), "");
  EXPECT_EQ(templateCreatorCode(file), "KTVP");
  EXPECT_EQ(templateCreatorCode(link), "KTVP");
}

// The content check reads a few hundred bytes: the creator line must sit near
// the start of the PostScript, which the DOS EPS header locates.
class OwnDocument : public ProgramTest {};

TEST_F(OwnDocument, RecognisedByHeaderAndCreatorLineOnly) {
  QTemporaryDir dir;
  const std::string path = pf::files::join(dir.path().toStdString(), "x.eps");
  const std::string saved = savedDocument();
  pf::files::writeAtomically(path, saved);
  EXPECT_TRUE(isOwnDocument(path));

  // The same PostScript without the binary header is not one of ours.
  const uint32_t at = uint8_t(saved[4]) | uint8_t(saved[5]) << 8 | uint8_t(saved[6]) << 16 |
                      uint32_t(uint8_t(saved[7])) << 24;
  pf::files::writeAtomically(path, saved.substr(at));
  EXPECT_FALSE(isOwnDocument(path));

  // A header that points past the end of the file.
  std::string pointsAway = saved.substr(0, 30);
  pointsAway[7] = '\x7F';
  pf::files::writeAtomically(path, pointsAway);
  EXPECT_FALSE(isOwnDocument(path));

  // The creator line pushed beyond the first 256 bytes of the PostScript.
  std::string late = saved;
  late.insert(at + 24, std::string(300, '%') + "\r");
  pf::files::writeAtomically(path, late);
  EXPECT_FALSE(isOwnDocument(path));

  // A creator line of another name that merely begins the same way.
  std::string longer = saved;
  const size_t line = longer.find("%%Creator: Brindlemark");
  ASSERT_NE(line, std::string::npos);
  longer.insert(line + 22, "Pro");
  pf::files::writeAtomically(path, longer);
  EXPECT_FALSE(isOwnDocument(path));
}

}  // namespace
