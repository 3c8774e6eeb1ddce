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

// The line as it shows, or empty when nothing of it shows.
QString shown(const QString& line) {
  QString clean;
  for (const QChar c : line) {
    if (c == QLatin1Char('\t'))
      clean += QLatin1Char(' ');
    else if (c.category() != QChar::Other_Control)
      clean += c;
  }
  clean = clean.trimmed();
  // Cut between characters, never inside the pair of halves of one.
  qsizetype end = 0;
  for (int chars = 0; end < clean.size() && chars < kConverterLineChars; ++chars)
    end += clean.at(end).isHighSurrogate() && end + 1 < clean.size() ? 2 : 1;
  return clean.left(end);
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

std::vector<std::string> ConverterOutput::lines() const {
  const bool fromError = !fromError_.empty();
  const std::string& kept = fromError ? fromError_ : tail_;
  QStringList all = QString::fromUtf8(kept.data(), qsizetype(kept.size()))
                        .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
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
