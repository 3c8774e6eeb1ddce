// The PostScript-to-PDF converter: Ghostscript, run as a separate process
// while the program's event loop goes on, so a converter that hangs never
// freezes the window. A conversion that takes longer than a moment shows a
// progress dialog, modal to the front window, whose Cancel stops it. The
// converter never outlives the program, however the program ends.
#pragma once

#include <string>

#include "platform/converter_output.h"

namespace pf {

struct ConverterResult {
  bool ok = false;
  std::string message;     // plain words when not ok
  bool cancelled = false;  // the user stopped it; nothing to report
};

// How long a conversion runs before its progress dialog appears (a real
// conversion of the largest document takes a fraction of this).
inline constexpr int kConverterDialogDelayMs = 500;
// How long a cancelled converter has to end before it is killed.
inline constexpr int kConverterKillDelayMs = 1000;

// Makes pdfPath from psPath with Ghostscript, found on the PATH.
ConverterResult convertToPdfWithGhostscript(const std::string& psPath, const std::string& pdfPath);

// The same with `program`, which takes Ghostscript's arguments. Returns once
// the program has ended; until then no menu command can start. A run that
// fails, is cancelled or leaves a PDF that is not whole (see isWholePdf)
// leaves no PDF behind. Its message calls the two files "the document" and
// "the PDF file", never by their paths. The program is killed when this
// process ends, even by SIGKILL.
ConverterResult convertToPdfWith(const std::string& program, const std::string& psPath,
                                 const std::string& pdfPath);

// True while a conversion runs.
bool converterRunning();

}  // namespace pf
