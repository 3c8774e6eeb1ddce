#include "platform/dialogs.h"

#include <utility>

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QUrl>

#include "platform/errors.h"
#include "platform/file_writer.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/pdf.h"
#include "platform/private_folder.h"
#include "platform/window.h"

namespace pf {

using detail::qs;
using detail::ss;

namespace {

std::unique_ptr<Dialogs>& current() {
  static std::unique_ptr<Dialogs> d;
  return d;
}

QWidget* dialogParent() { return QApplication::activeWindow(); }

// The type's extensions without their dots (".eps", or several separated by
// ";", "," or blanks).
QStringList extensionsOf(const FileType& type) {
  QStringList exts;
  for (const QString& ext :
       qs(type.extensions).split(QRegularExpression("[;, ]+"), Qt::SkipEmptyParts))
    exts << (ext.startsWith('.') ? ext.mid(1) : ext);
  return exts;
}

const QString kAllFiles = QStringLiteral("All files (*)");

// "EPS document (*.eps)": people know a kind of file by its extension; the
// type's own name is a code for the program.
QString nameFilter(const FileType& type) {
  const QStringList exts = extensionsOf(type);
  if (exts.isEmpty()) return kAllFiles;
  QStringList patterns;
  for (const QString& ext : exts) patterns << QStringLiteral("*.") + ext;
  return exts.first().toUpper() + QStringLiteral(" document (") + patterns.join(' ') +
         QLatin1Char(')');
}

QString firstSuffix(const FileType& type) {
  const QStringList exts = extensionsOf(type);
  return exts.isEmpty() ? QString() : exts.first();
}

// Never the working directory, which is wherever the program happened to be
// started (the source checkout, for scripts/run.sh).
QString startFolder(const QString& lastFolder) {
  if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) return lastFolder;
  return QDir::homePath();
}

// The file the user chose; the next file dialog starts in its folder.
std::optional<std::string> chosen(QFileDialog& dlg, QString& lastFolder) {
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  const QString path = dlg.selectedFiles().first();
  lastFolder = QFileInfo(path).absolutePath();
  return ss(path);
}

// A message over a dialog, under its title, in plain text: a file name is no markup.
int messageOver(QWidget& dlg, QMessageBox::Icon icon, const std::string& text,
                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton answer) {
  QMessageBox box(icon, dlg.windowTitle(), qs(text), buttons, &dlg);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(answer);
  return box.exec();
}

bool mayReplace(QWidget& dlg, const std::string& shownName) {
  return messageOver(dlg, QMessageBox::Question,
                     "\"" + shownName + "\" already exists.\nDo you want to replace it?",
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Qt's save dialog asks before it replaces a file in a box that takes a name
// such as "<i>x.eps" for markup; this one asks in plain text, and, as Qt's,
// stays up for another name when the answer is No.
class SaveDialog : public QFileDialog {
 public:
  SaveDialog(QWidget* parent, const QString& title, const QString& folder)
      : QFileDialog(parent, title, folder) {
    setOption(QFileDialog::DontConfirmOverwrite);
  }
  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QFileInfo file(files.first());
      if (file.exists() && !file.isDir() && !mayReplace(*this, ss(file.fileName()))) return;
    }
    QFileDialog::accept();
  }
};

std::optional<std::string> runSaveDialog(const FileType& type, const std::string& defaultName,
                                         const QString& title, QString& lastFolder) {
  SaveDialog dlg(dialogParent(), title, startFolder(lastFolder));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setNameFilter(nameFilter(type));
  dlg.setDefaultSuffix(firstSuffix(type));
  dlg.selectFile(qs(defaultName));
  return chosen(dlg, lastFolder);
}

// Draws straight onto a painter that is open on a printer page.
class PainterSurface : public Surface {
 public:
  PainterSurface(QPainter& p, int w, int h) : p_(p), w_(w), h_(h) {}
  void paint(const std::function<void(QPainter&)>& op) override {
    p_.save();
    op(p_);
    p_.restore();
  }
  Color pixel(int, int) const override { return kWhite; }
  int width() const override { return w_; }
  int height() const override { return h_; }

 private:
  QPainter& p_;
  int w_, h_;
};

std::string toFile(const std::string& path) { return " to \"" + path + "\""; }

// A new file is made in its folder: a folder that is missing or cannot be
// written is better said before the page is drawn than after.
void checkFolderFor(const std::string& path) {
  const QFileInfo file(qs(path));
  if (file.exists() || file.isSymLink()) return;  // what stands there was checked already
  const QFileInfo folder(file.absolutePath());
  const char* why = !folder.isDir()        ? "there is no such folder"
                    : !folder.isWritable() ? "its folder cannot be written"
                                           : nullptr;
  if (why) throw IOException("The printer could not be started" + toFile(path) + ": " + why + ".");
}

// Qt's printer opens its output file itself, as it begins: a FIFO would hold
// that open for ever, a device would take the PDF, and a file would be cut
// short by a print that fails. So a print to a file goes to a private PDF
// first and reaches the chosen path the way a saved document does: refused
// there unless it names a regular file, and renamed into place only whole.
class PrintFile {
 public:
  explicit PrintFile(QPrinter& printer)
      : chosen_(checked(ss(printer.outputFileName()))), folder_(PrivateFolder::Kind::Print) {
    if (!folder_.isValid())
      throw IOException("The printer could not be started" + toFile(chosen_) + ": " +
                        ss(folder_.errorString()) + ".");
    printer.setOutputFileName(folder_.filePath(QStringLiteral("page.pdf")));
  }
  const std::string& chosen() const { return chosen_; }
  // Puts the private PDF in the chosen file's place, once it is whole.
  void putWholePdfInPlace() {
    // Qt's PDF writer does not report a failed write: a full temporary folder
    // gives a PDF cut short, or none, which must not take the place of the
    // user's file. The private file is no name the user knows.
    std::string pdf;
    try {
      pdf = files::readAll(ss(folder_.filePath(QStringLiteral("page.pdf"))));
    } catch (const IOException&) {
    }
    if (!isWholePdf(pdf))
      throw IOException("The page could not be printed" + toFile(chosen_) +
                        ": the PDF was not written whole (is the temporary folder full?).");
    files::writeAtomically(chosen_, pdf);
  }

 private:
  // The folder first: a new file in a missing one is a printer that cannot start.
  static std::string checked(const std::string& path) {
    checkFolderFor(path);
    files::checkReplaceable(path);
    return path;
  }
  std::string chosen_;
  PrivateFolder folder_;  // made once the chosen path passed
};

class PrinterJob : public PrintJob {
 public:
  explicit PrinterJob(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    printer_->setResolution(72);
    printer_->setFullPage(true);
    if (!printer_->outputFileName().isEmpty()) file_ = std::make_unique<PrintFile>(*printer_);
    // A printer that cannot start (a printer that went away) must not look
    // like a printed page.
    if (!painter_.begin(printer_.get()))
      throw IOException("The printer could not be started" + target() + ".");
    const QRect page = printer_->pageLayout().fullRectPoints();
    graphics_ = std::make_unique<Graphics>(
        std::make_shared<PainterSurface>(painter_, page.width(), page.height()));
  }
  // A print to a file that did not finish leaves the chosen file as it was.
  ~PrinterJob() override {
    graphics_.reset();
    if (painter_.isActive()) painter_.end();
  }
  Graphics& page() override { return *graphics_; }
  void finish() override {
    graphics_.reset();
    if (painter_.isActive() && !painter_.end())
      throw IOException("The page could not be printed" + target() + ".");
    if (file_) std::exchange(file_, nullptr)->putWholePdfInPlace();
  }

 private:
  std::string target() const { return file_ ? toFile(file_->chosen()) : std::string(); }
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<PrintFile> file_;
  QPainter painter_;
  std::unique_ptr<Graphics> graphics_;
};

// Whether the dialog may print to this file, as a write there would find it:
// refused where a write would be refused, asked before a file is replaced.
bool mayPrintTo(QPrintDialog& dlg, const std::string& path) {
  try {
    files::checkReplaceable(path);
  } catch (const IOException& e) {
    messageOver(dlg, QMessageBox::Warning, e.what(), QMessageBox::Ok, QMessageBox::Ok);
    return false;
  }
  // The file the path names: a link to nothing yet replaces nothing.
  if (!files::exists(path)) return true;
  return mayReplace(dlg, path);
}

// When Print is pressed, Qt's dialog checks its output file by opening it: a
// FIFO would hold that open, and the window with it, for ever; a device would
// be opened for writing; and through a link to nothing it makes the file the
// link names, then removes the path, which is the link. So the output file is
// checked here as every write is, with the dialog left up for another name,
// and Qt's own checks then run on the other fields only (they pass over a
// file field that is not enabled). A dialog not built as this expects is left
// as Qt made it.
void checkOutputFileInPlaceOfQt(QPrintDialog& dlg) {
  auto* buttons = dlg.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("filename"));
  if (!buttons || !file ||
      !QObject::disconnect(buttons, SIGNAL(accepted()), &dlg, SLOT(_q_checkFields())))
    return;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&dlg, file] {
    if (!file->isEnabled() || file->text().isEmpty()) {
      QMetaObject::invokeMethod(&dlg, "_q_checkFields");
      return;
    }
    // Qt's dialog prints to a relative path from the home folder.
    QString path = file->text();
    if (QDir::isRelativePath(path)) path = QDir::homePath() + QDir::separator() + path;
    if (!mayPrintTo(dlg, ss(path))) return;
    file->setEnabled(false);
    QMetaObject::invokeMethod(&dlg, "_q_checkFields");
    file->setEnabled(true);
  });
}

class QtDialogs : public Dialogs {
  QString lastFolder_;  // of the last file chosen in a file dialog in this run

 public:
  std::optional<Color> pickColor(Color initial, const std::string& prompt) override {
    const QColor c = QColorDialog::getColor(detail::qcolor(initial), dialogParent(), qs(prompt),
                                            QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return std::nullopt;  // cancelled
    return Color::rgb(c.red(), c.green(), c.blue());
  }

  std::optional<std::string> saveFile(const FileType& type,
                                      const std::string& defaultName) override {
    return runSaveDialog(type, defaultName, QStringLiteral("Save As"), lastFolder_);
  }

  std::optional<std::string> exportFile(const FileType& type,
                                        const std::string& defaultName) override {
    return runSaveDialog(type, defaultName, QStringLiteral("Export"), lastFolder_);
  }

  std::optional<std::string> openFile(const FileType& type) override {
    QFileDialog dlg(dialogParent(), QStringLiteral("Open"), startFolder(lastFolder_));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    QStringList filters{nameFilter(type)};
    if (filters.first() != kAllFiles) filters << kAllFiles;
    dlg.setNameFilters(filters);
    return chosen(dlg, lastFolder_);
  }

  std::unique_ptr<PrintJob> print() override {
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    QPrintDialog dlg(printer.get(), detail::frontWindowWidget());
    checkOutputFileInPlaceOfQt(dlg);
    if (dlg.exec() != QDialog::Accepted) return nullptr;
    return std::make_unique<PrinterJob>(std::move(printer));
  }

  void openUrl(const std::string& url) override {
    if (!QDesktopServices::openUrl(QUrl(qs(url))))
      throw IOException("No web browser could be started for " + url + ".");
  }

  void showError(const std::string& message) override {
    if (!qApp) return;  // the message is on standard error already
    // Titled like the program's main window, not like its executable file.
    const Window* main = Window::front();
    const QString title = main ? qs(main->props().title) : QApplication::applicationDisplayName();
    auto* box =
        new QMessageBox(QMessageBox::Warning, title, qs(message), QMessageBox::Ok, dialogParent());
    // Never rich text, which Qt guesses from the text: a file named "<i>x.eps"
    // would show as an italic "x.eps", and a converter's "<img ...>" could make
    // the box taller than the screen.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }

  ConverterResult convertToPdf(const std::string& psPath, const std::string& pdfPath) override {
    return convertToPdfWithGhostscript(psPath, pdfPath);
  }
};

}  // namespace

Dialogs& dialogs() {
  if (!current()) current() = makeQtDialogs();
  return *current();
}

void setDialogs(std::unique_ptr<Dialogs> d) { current() = std::move(d); }

std::unique_ptr<Dialogs> makeQtDialogs() { return std::make_unique<QtDialogs>(); }

std::unique_ptr<PrintJob> makePdfPrintJob(const std::string& pdfPath) {
  auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(qs(pdfPath));
  return std::make_unique<PrinterJob>(std::move(printer));
}

}  // namespace pf
