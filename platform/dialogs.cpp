#include "platform/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QUrl>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/internal.h"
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

// Qt asks before the dialog replaces a file (no DontConfirmOverwrite).
std::optional<std::string> runSaveDialog(const FileType& type, const std::string& defaultName,
                                         const QString& title, QString& lastFolder) {
  QFileDialog dlg(dialogParent(), title, startFolder(lastFolder));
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

class PrinterJob : public PrintJob {
 public:
  explicit PrinterJob(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    printer_->setResolution(72);
    printer_->setFullPage(true);
    // A printer that cannot start (a print-to-file path that cannot be
    // written, a printer that went away) must not look like a printed page.
    if (!painter_.begin(printer_.get()))
      throw IOException("The printer could not be started" + target() + ".");
    const QRect page = printer_->pageLayout().fullRectPoints();
    graphics_ = std::make_unique<Graphics>(
        std::make_shared<PainterSurface>(painter_, page.width(), page.height()));
  }
  ~PrinterJob() override {
    graphics_.reset();
    if (painter_.isActive()) painter_.end();
  }
  Graphics& page() override { return *graphics_; }
  void finish() override {
    graphics_.reset();
    if (painter_.isActive() && !painter_.end())
      throw IOException("The page could not be printed" + target() + ".");
  }

 private:
  std::string target() const {
    const QString file = printer_->outputFileName();
    return file.isEmpty() ? std::string() : " to \"" + file.toStdString() + "\"";
  }
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  std::unique_ptr<Graphics> graphics_;
};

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
    QPrintDialog dlg(printer.get(), nullptr);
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
