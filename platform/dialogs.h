// The standard dialogs, the web browser and the PostScript-to-PDF converter
// behind one small interface, so that tests answer them with a double. The
// real ones are Qt's dialogs and Ghostscript.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/color.h"
#include "platform/converter.h"

namespace pf {

class Graphics;
struct FileType;

// A printer page whose coordinates are points (72 per inch), top left (0, 0) at
// the page's corner. The page is printed by finish(). A job destroyed unfinished
// still sends its page to a printer, but leaves a file it was to print to as it was.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  virtual Graphics& page() = 0;
  // Sends the page to the printer, or puts the whole PDF in place of the file
  // printed to; throws IOException when that fails.
  virtual void finish() {}
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal; starts at `initial`. The chosen colour, or nothing when cancelled.
  virtual std::optional<Color> pickColor(Color initial, const std::string& prompt) = 0;
  // The chosen path, or nothing when cancelled. The save dialog adds the type's
  // extension when the user types a name without one, and asks before it
  // replaces a file. The file dialogs start in the folder of the last file
  // chosen in one of them, else in the user's home folder.
  virtual std::optional<std::string> saveFile(const FileType& type,
                                              const std::string& defaultName) = 0;
  // The save dialog of an export: the same dialog under its own title.
  virtual std::optional<std::string> exportFile(const FileType& type,
                                                const std::string& defaultName) {
    return saveFile(type, defaultName);
  }
  virtual std::optional<std::string> openFile(const FileType& type) = 0;
  // The print dialog; nullptr when cancelled. A print to a file is refused,
  // before anything is drawn, where Save As would refuse to write.
  virtual std::unique_ptr<PrintJob> print() = 0;
  // Throws IOException when no browser could be started.
  virtual void openUrl(const std::string& url) = 0;
  // Tells the user something went wrong; does not block the caller's caller for long.
  virtual void showError(const std::string& message) = 0;
  // Runs the PostScript-to-PDF converter on psPath, writing pdfPath; returns
  // when it has ended or the user cancelled it (converter.h).
  virtual ConverterResult convertToPdf(const std::string& psPath, const std::string& pdfPath) = 0;
};

// The dialogs in use: Qt's, unless a test installed a double.
Dialogs& dialogs();
void setDialogs(std::unique_ptr<Dialogs> d);
std::unique_ptr<Dialogs> makeQtDialogs();

// The job the real print dialog gives for "Print to File (PDF)" with this
// path, without the dialog (for tests).
std::unique_ptr<PrintJob> makePdfPrintJob(const std::string& pdfPath);

}  // namespace pf
