// What a failed conversion's message shows of the converter's output: an
// alert box has room for a few short lines, not for a converter's whole
// report.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

inline constexpr int kConverterLinesShown = 5;
inline constexpr int kConverterLineChars = 120;  // characters, not bytes

// Takes the output as it arrives and keeps a few kilobytes of it, however much
// the converter prints: from the start of Ghostscript's first line that names
// the error ("Error: ..."), or, while there is none, the last bytes.
class ConverterOutput {
 public:
  void add(std::string_view bytes);
  // Every `text` in the output shows as `shownAs` (a file's path as the
  // words that say what the file is).
  void nameAs(std::string text, std::string shownAs);
  // At most kConverterLinesShown lines: from the line that names the error,
  // or the last ones. The output is read as UTF-8 (each byte that is part of no
  // character shows as U+FFFD); lines end at LF, CR LF or CR; terminal escape
  // sequences, control and format characters (such as U+202E, which turns
  // the line around) and the line and paragraph separators U+2028 and U+2029
  // are dropped, and a tab reads as a space; each line is trimmed, cut to
  // kConverterLineChars characters and skipped when nothing is left.
  std::vector<std::string> lines() const;

 private:
  std::string tail_;       // the last bytes, until a line names the error
  bool tailCut_ = false;   // its first line lost its start
  size_t searched_ = 0;    // tail_ holds no "Error:" that starts before this
  std::string fromError_;  // from the start of that line on, as much as is kept
  std::vector<std::pair<std::string, std::string>> names_;  // text, shown as
};

}  // namespace pf
