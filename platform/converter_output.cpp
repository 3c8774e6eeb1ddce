#include "platform/converter_output.h"

#include <algorithm>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace pf {

namespace {

constexpr std::string_view kErrorMark = "Error:";
// Room for the lines shown, long ones and blank ones between them included.
constexpr size_t kKeptBytes = 16 * 1024;

constexpr char32_t kEscape = 0x1B;

bool within(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// The sequence kind that a one-character introducer of the C1 set stands
// for ("CSI" for "ESC ["), or 0 for any other character.
char32_t c1Kind(char32_t c) {
  switch (c) {
    case 0x9B:
      return U'[';
    case 0x9D:
      return U']';
    case 0x90:
      return U'P';
    case 0x98:
      return U'X';
    case 0x9E:
      return U'^';
    case 0x9F:
      return U'_';
    default:
      return 0;
  }
}

bool startsASequence(char32_t c) { return c == kEscape || c1Kind(c) != 0; }

// Where the escape sequence that starts at line[at] (an ESC, or one of its C1
// short forms) ends. A terminal's colour codes ("ESC [31;1m") and the like are
// dropped whole, lest their printable rest show.
size_t escapeEnd(const std::u32string& line, size_t at) {
  const size_t n = line.size();
  size_t i = at + 1;
  char32_t kind = c1Kind(line[at]);
  if (!kind) {
    if (i == n) return i;
    kind = line[i++];
  }
  if (kind == U'[') {
    // Parameter and intermediate characters, then the final one.
    while (i < n && within(line[i], 0x20, 0x3F)) ++i;
    return i < n && within(line[i], 0x40, 0x7E) ? i + 1 : i;
  }
  if (kind == U']' || kind == U'P' || kind == U'X' || kind == U'^' || kind == U'_') {
    // A string (a window title, a device control), up to BEL or the string
    // terminator (ESC backslash, or its C1 form).
    for (; i < n; ++i) {
      if (line[i] == 0x07 || line[i] == 0x9C) return i + 1;
      if (line[i] == kEscape && i + 1 < n && line[i + 1] == U'\\') return i + 2;
    }
    return n;
  }
  // Intermediate characters, then the final one.
  for (i = at + 1; i < n && within(line[i], 0x20, 0x2F);) ++i;
  return i < n && within(line[i], 0x30, 0x7E) ? i + 1 : i;
}

bool dropped(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

// The line as it shows, or empty when nothing of it shows.
QString shown(const QString& line) {
  const std::u32string chars = line.toStdU32String();
  std::u32string clean;
  for (size_t i = 0; i < chars.size();) {
    if (startsASequence(chars[i])) {
      i = escapeEnd(chars, i);
    } else {
      const char32_t c = chars[i++];
      if (c == U'\t')
        clean += U' ';
      else if (!dropped(c))
        clean += c;
    }
  }
  const QString text = QString::fromStdU32String(clean).trimmed();
  // Cut between characters, never inside the pair of halves of one.
  qsizetype end = 0;
  for (int count = 0; end < text.size() && count < kConverterLineChars; ++count)
    end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
  return text.left(end);
}

}  // namespace

void ConverterOutput::add(std::string_view bytes) {
  if (!fromError_.empty()) {
    fromError_.append(bytes.substr(0, kKeptBytes - std::min(kKeptBytes, fromError_.size())));
    return;
  }
  tail_.append(bytes);
  const size_t mark = tail_.find(kErrorMark, searched_);
  if (mark != std::string::npos) {
    const size_t lineEnd = tail_.find_last_of("\r\n", mark);
    fromError_ = tail_.substr(lineEnd == std::string::npos ? 0 : lineEnd + 1, kKeptBytes);
    tail_.clear();
    return;
  }
  // A mark cut by the end of this chunk is found once the rest arrives.
  searched_ = tail_.size() - std::min(tail_.size(), kErrorMark.size() - 1);
  if (tail_.size() > 2 * kKeptBytes) {
    const size_t drop = tail_.size() - kKeptBytes;
    tail_.erase(0, drop);
    searched_ -= drop;
    tailCut_ = true;
  }
}

void ConverterOutput::nameAs(std::string text, std::string shownAs) {
  if (!text.empty()) names_.emplace_back(std::move(text), std::move(shownAs));
}

std::vector<std::string> ConverterOutput::lines() const {
  const bool fromError = !fromError_.empty();
  const std::string& kept = fromError ? fromError_ : tail_;
  QString text = QString::fromUtf8(kept.data(), qsizetype(kept.size()));
  for (const auto& [name, shownAs] : names_)
    text.replace(QString::fromStdString(name), QString::fromStdString(shownAs));
  QStringList all = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (!fromError && tailCut_ && !all.isEmpty()) all.removeFirst();
  std::vector<std::string> out;
  for (const QString& line : all)
    if (const QString s = shown(line); !s.isEmpty()) out.push_back(s.toStdString());
  if (fromError)
    out.resize(std::min(out.size(), size_t(kConverterLinesShown)));
  else
    out.erase(out.begin(), out.end() - std::min(out.size(), size_t(kConverterLinesShown)));
  return out;
}

}  // namespace pf
