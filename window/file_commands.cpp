// The file commands of the main window. Nothing a command does may cost the
// user a file: the whole document is built in memory before any file is
// touched, files are replaced only by a complete new copy, and a failure stops
// the command with a message that names the file and the reason.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "numtext/numtext.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/file_writer.h"
#include "platform/files.h"
#include "platform/pdf.h"
#include "platform/picture.h"
#include "platform/private_folder.h"
#include "window/file_types.h"
#include "window/globals_window.h"
#include "window/module_state.h"
#include "window/window1.h"

namespace {

std::string quoted(const std::string& path) { return "\"" + pf::files::fileName(path) + "\""; }

// The whole EPS document for the window's document. Throws IOException naming
// `target` and saying why it was not `verb` ("saved", "exported").
std::string buildDocument(Window1& w, const std::string& target, const std::string& verb) {
  // Until the first redraw there is no preview to put in the document; drawn
  // now, the window also shows the code that goes into the file.
  if (!Globals::theSurfacePic) w.redraw();
  try {
    return Globals::PS_Standard();
  } catch (const pf::IOException& e) {
    throw pf::IOException(quoted(target) + " was not " + verb + ": " + e.what());
  }
}

// The PDF of the EPS document; nothing when the user cancelled the converter.
// The converter works in a private folder of ours, so no file beside the
// target is ever made, replaced or removed, and no character of the user's
// file name reaches the converter's arguments.
std::optional<std::string> convertedToPdf(const std::string& eps, const std::string& target) {
  const std::string failed = quoted(target) + " was not exported: ";
  const pf::PrivateFolder work(pf::PrivateFolder::Kind::Export);
  if (!work.isValid())
    throw pf::IOException(failed + "no temporary folder could be made (" +
                          work.errorString().toStdString() + ").");
  const std::string ps = work.filePath("document.ps").toStdString();
  const std::string pdf = work.filePath("document.pdf").toStdString();
  // The folder and its files are ours alone, and their paths mean nothing to
  // the user: a message names them by what they are.
  const std::string folder = work.path().toStdString();
  const std::pair<std::string, std::string> names[] = {
      {"\"" + ps + "\"", "the document's temporary copy"},
      {"\"" + pdf + "\"", "the converter's PDF file"},
      {ps, "the document's temporary copy"},
      {pdf, "the converter's PDF file"},
      {folder, "the temporary folder"}};
  const auto privately = [&](std::string message) {
    for (const auto& [name, what] : names)
      for (size_t at = message.find(name); at != std::string::npos;
           at = message.find(name, at + what.size()))
        message.replace(at, name.size(), what);
    return pf::IOException(failed + message);
  };
  std::string bytes;
  try {
    pf::files::writeAtomically(ps, eps);
    const pf::ConverterResult converted = pf::dialogs().convertToPdf(ps, pdf);
    if (converted.cancelled) return std::nullopt;
    if (!converted.ok) throw pf::IOException(converted.message);
    bytes = pf::files::readAll(pdf);
  } catch (const pf::IOException& e) {
    throw privately(e.what());
  }
  if (!pf::isWholePdf(bytes))
    throw pf::IOException(failed + "the converter made no whole PDF file.");
  return bytes;
}

}  // namespace

std::string Globals::DecimalAssemble() {
  const Window1& w = Window1::instance();
  std::string joined = w.find<pf::TextField>(entryFieldName(1)).text();
  for (int n = 2; n <= engine::kEntryCount; ++n) {
    const std::string text = w.find<pf::TextField>(entryFieldName(n)).text();
    if (!text.empty()) joined += "-" + text;
  }
  return joined;
}

bool Window1::_FileExport_Action() {
  pf::guard([this] {
    const std::string offered = "BrMk," + Globals::DecimalAssemble() + ".pdf";
    const auto target = pf::dialogs().exportFile(FileTypes::pBRMKPDF, offered);
    if (!target) return;
    // A target that cannot be replaced is refused before the converter runs for nothing.
    pf::files::checkReplaceable(*target);
    const std::string eps = buildDocument(*this, *target, "exported");
    if (const auto pdf = convertedToPdf(eps, *target)) pf::files::writeAtomically(*target, *pdf);
  });
  return false;
}

bool Window1::_FileSave_Action() {
  pf::guard([this] {
    const std::string offered = "BrMk," + Globals::DecimalAssemble() + ".eps";
    const auto path = pf::dialogs().saveFile(FileTypes::pBRMKEPSF, offered);
    if (!path) return;
    const std::string bytes = buildDocument(*this, *path, "saved");
    pf::files::writeAtomically(*path, bytes);
    // The document is whole on disk by now. A disk that cannot store the
    // codes still holds a good document, so the file stays and the user hears why.
    const pf::FileType& type = FileTypes::pBRMKEPSF;
    if (!pf::files::setCodes(*path, type.macType, type.macCreator))
      pf::reportError(quoted(*path) + " was saved, but this disk cannot store its file type \"" +
                      type.macType + "\" and creator \"" + type.macCreator + "\".");
  });
  return false;
}

bool Window1::_FileOpen_Action() {
  pf::guard([this] {
    if (const auto path = pf::dialogs().openFile(FileTypes::pBRMKEPSF)) {
      // A file that cannot be read, or holds no settings of ours, throws
      // here: the document stays as it is and, with nothing new to show,
      // there is no redraw.
      Globals::PrefsInFile(*path);
    }
    redraw();
  });
  return false;
}

bool Window1::_FilePrint_Action() {
  pf::guard([] {
    const std::unique_ptr<pf::PrintJob> job = pf::dialogs().print();
    if (!job) return;
    // The page's unit is the point: the code goes on it at its nominal size,
    // its top left corner at (50, 50). With nothing to draw the page goes out empty.
    Globals::DrawCodeOnPage(job->page(), 50, 50, Globals::theIS);
    job->finish();
  });
  return false;
}

bool Window1::_FormatsTemplateName_Action(int index) {
  pf::guard([index] { Globals::OpenTemplate(index); });
  return false;
}
