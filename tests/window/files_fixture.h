// The main window after start-up with its file dialogs, print dialog and
// converter answered by a double, every file in a private temporary folder,
// and the real readers of EPS, TIFF and PDF at hand to check what was written.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/app.h"
#include "window/file_types.h"
#include "window/module_state.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "window/globals_window.h"
#include "window/window1.h"

namespace filetest {

// A printer page that is a one-page PDF file in points, as a real print
// dialog's QPrinter would be for "Print to File".
class PdfPage : public pf::Surface {
 public:
  explicit PdfPage(const std::string& file) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QString::fromStdString(file));
    printer_.setResolution(72);
    printer_.setFullPage(true);
    painter_.begin(&printer_);
  }
  ~PdfPage() override { painter_.end(); }
  void paint(const std::function<void(QPainter&)>& op) override {
    painter_.save();
    op(painter_);
    painter_.restore();
  }
  pf::Color pixel(int, int) const override { return pf::kWhite; }
  int width() const override { return printer_.width(); }
  int height() const override { return printer_.height(); }

 private:
  QPrinter printer_;
  QPainter painter_;
};

class PdfPrintJob : public pf::PrintJob {
 public:
  PdfPrintJob(const std::string& file, bool& printed)
      : surface_(std::make_shared<PdfPage>(file)), page_(surface_), printed_(printed) {}
  ~PdfPrintJob() override { printed_ = true; }
  pf::Graphics& page() override { return page_; }

 private:
  std::shared_ptr<PdfPage> surface_;
  pf::Graphics page_;
  bool& printed_;
};

struct SaveCall {
  std::string typeName;
  std::string offered;
};

struct ConvertCall {
  std::string ps;
  std::string pdf;
  bool psExisted = false;
};

class FileDialogs : public pf::Dialogs {
 public:
  enum class Converter { Ghostscript, Fails, WritesNothing };

  std::optional<std::string> saveAnswer;  // nothing: the user cancels
  std::optional<std::string> openAnswer;
  std::optional<std::string> printTo;     // the PDF a confirmed print writes; nothing: cancel
  Converter converter = Converter::Ghostscript;
  bool realPrinter = false;  // the print goes through the program's own QPrinter job

  std::vector<SaveCall> saves;
  std::vector<std::string> opens;  // type names asked for
  int printDialogs = 0;
  bool printed = false;
  std::vector<ConvertCall> conversions;
  std::vector<std::string> errors;

  std::optional<pf::Color> pickColor(pf::Color, const std::string&) override { return std::nullopt; }
  std::optional<std::string> saveFile(const pf::FileType& type, const std::string& offered) override {
    saves.push_back({type.name, offered});
    return saveAnswer;
  }
  std::optional<std::string> openFile(const pf::FileType& type) override {
    opens.push_back(type.name);
    return openAnswer;
  }
  std::unique_ptr<pf::PrintJob> print() override {
    ++printDialogs;
    if (!printTo) return nullptr;
    if (realPrinter) return pf::makePdfPrintJob(*printTo);
    return std::make_unique<PdfPrintJob>(*printTo, printed);
  }
  void openUrl(const std::string&) override {}
  void showError(const std::string& message) override { errors.push_back(message); }
  pf::ConverterResult convertToPdf(const std::string& ps, const std::string& pdf) override {
    conversions.push_back({ps, pdf, QFile::exists(QString::fromStdString(ps))});
    switch (converter) {
      case Converter::Ghostscript: return pf::makeQtDialogs()->convertToPdf(ps, pdf);
      case Converter::Fails: return {false, "The converter stopped with an error."};
      case Converter::WritesNothing: return {true, {}};
    }
    return {};
  }
};

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs an installed tool with an argument list, no shell; nothing when it is not installed.
inline std::optional<ToolResult> runTool(const std::string& tool, const QStringList& args) {
  const QString program = QStandardPaths::findExecutable(QString::fromStdString(tool));
  if (program.isEmpty()) return std::nullopt;
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(-1)) return ToolResult{};
  return ToolResult{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                    p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

#define FILES_TOOL(var, tool, ...)                                  \
  const std::optional<filetest::ToolResult> var =                   \
      filetest::runTool(tool, QStringList{__VA_ARGS__});            \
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

inline std::string readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

inline void writeFile(const QString& path, const std::string& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

}  // namespace filetest

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    FileTypes::_Initialize();
    auto d = std::make_unique<filetest::FileDialogs>();
    dialogs = d.get();
    pf::setDialogs(std::move(d));
    w = &Window1::instance();
    App::instance().SetInitialState();
    // Every redraw erases the preview canvas first, which repaints it.
    preview().Paint = [this](pf::Graphics&) { ++erases; };
  }

  pf::TextField& field(const std::string& name) { return w->find<pf::TextField>(name); }
  pf::Canvas& canvas(const std::string& name) { return w->find<pf::Canvas>(name); }
  pf::Canvas& preview() { return canvas("CodeCanvas"); }
  pf::CheckBox& checkBox() { return w->find<pf::CheckBox>("CheckBox1"); }
  void pressDraw() { w->find<pf::PushButton>("DrawButton").push(); }

  void setEntries(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i)
      field("DataEntry" + std::to_string(i + 1)).setText(texts[i]);
  }
  void setColour(int entry, pf::Color c) {
    canvas("Canvas" + std::to_string(entry)).graphics().setForeColor(c);
  }

  std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
  QStringList folderEntries() const {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  // The one error reported, which must name `file`.
  void expectOneErrorNaming(const std::string& file) {
    ASSERT_EQ(dialogs->errors.size(), 1u) << "errors reported";
    EXPECT_NE(dialogs->errors[0].find(file), std::string::npos) << dialogs->errors[0];
  }

  QTemporaryDir dir;
  filetest::FileDialogs* dialogs = nullptr;
  Window1* w = nullptr;
  int erases = 0;
};

// The document a snapshot holds, for comparisons with a readable failure message.
inline std::string describe(const engine::Document& d) {
  std::string s;
  for (const std::string& e : d.entries) s += "[" + e + "]";
  for (const engine::Rgb& c : d.colours) s += " " + std::to_string(c.value());
  return s + " mag=" + d.mag + " height=" + d.height + " bwa=" + d.bwa + " margin=" + d.margin +
         (d.expansion ? " expanded" : " plain");
}
