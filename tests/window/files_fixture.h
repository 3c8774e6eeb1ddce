// The main window after start-up with its file dialogs, print dialog and
// converter answered by the shared double, every file in a private temporary folder,
// and the real readers of EPS, TIFF and PDF at hand to check what was written.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/files.h"
#include "tests/fixtures/dialogs_double.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/tool_runner.h"
#include "tests/window/window_fixture.h"
#include "window/file_types.h"

namespace filetest {

// The shared double under the name the file tests derive their own from.
class FileDialogs : public ::DialogsDouble {};
using ::ConvertCall;
using ::PdfPage;
using ::PdfPrintJob;
using ::SaveCall;
using testtools::ToolResult;

// The shared runner and file helpers, spelt with Qt's strings.
inline std::optional<ToolResult> runTool(const std::string& tool, const QStringList& args) {
  std::vector<std::string> list;
  for (const QString& a : args) list.push_back(a.toStdString());
  return testtools::runInstalledTool(tool, list);
}
inline std::string readFile(const QString& path) { return testtools::readFile(path.toStdString()); }
inline void writeFile(const QString& path, const std::string& bytes) {
  testtools::writeFile(path.toStdString(), bytes);
}

#define FILES_TOOL(var, tool, ...)                       \
  const std::optional<filetest::ToolResult> var =        \
      filetest::runTool(tool, QStringList{__VA_ARGS__}); \
  if (!var) GTEST_SKIP() << tool << " is not installed"

// The per-plate coverage of the first page that Ghostscript's inkcov device reports: C, M, Y, K.
inline std::vector<double> inkCoverage(const std::string& out) {
  std::istringstream in(out);
  std::vector<double> plates(4, -1.0);
  for (double& p : plates) in >> p;
  return plates;
}

// Black drawn as CMYK black inks the K plate and nothing else.
inline void expectInkOnKAlone(const std::string& inkcovOutput) {
  const std::vector<double> plates = inkCoverage(inkcovOutput);
  EXPECT_EQ(plates[0], 0.0) << inkcovOutput;
  EXPECT_EQ(plates[1], 0.0) << inkcovOutput;
  EXPECT_EQ(plates[2], 0.0) << inkcovOutput;
  EXPECT_GT(plates[3], 0.0) << inkcovOutput;
}

}  // namespace filetest

class FilesTest : public MainWindowTest {
 protected:
  // The failures the tests provoke are reported, and looked at by the tests.
  FilesTest() { errorsAreFaults = false; }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    savedPath = qgetenv("PATH");  // a test may take the tools away
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    qputenv("PATH", savedPath);
    MainWindowTest::TearDown();
  }

  pf::CheckBox& checkBox() { return w->find<pf::CheckBox>("CheckBox1"); }

  void setEntries(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i)
      field("DataEntry" + std::to_string(i + 1)).setText(texts[i]);
  }
  void setColour(int entry, pf::Color c) {
    canvas("Canvas" + std::to_string(entry)).graphics().setForeColor(c);
  }

  std::string path(const std::string& name) const {
    return dir.filePath(QString::fromStdString(name)).toStdString();
  }
  QStringList folderEntries() const {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  // The one error reported, which must name `file`.
  void expectOneErrorNaming(const std::string& file) {
    ASSERT_EQ(dialogs->errors.size(), 1u) << "errors reported";
    EXPECT_NE(dialogs->errors[0].find(file), std::string::npos) << dialogs->errors[0];
  }

  QTemporaryDir dir;
  QByteArray savedPath;
  int& erases = redraws;  // every redraw erases the preview first, which repaints it
};

// The document a snapshot holds, for comparisons with a readable failure message.
inline std::string describe(const engine::Document& d) {
  std::string s;
  for (const std::string& e : d.entries) s += "[" + e + "]";
  for (const engine::Rgb& c : d.colours) s += " " + std::to_string(c.value());
  return s + " mag=" + d.mag + " height=" + d.height + " bwa=" + d.bwa + " margin=" + d.margin +
         (d.expansion ? " expanded" : " plain");
}
