#include "platform/pdf.h"

namespace pf {

bool isWholePdf(std::string_view bytes) {
  // The white-space characters of PDF: NUL, TAB, LF, FF, CR and SP.
  constexpr std::string_view kWhiteSpace("\0\t\n\f\r ", 6);
  const size_t last = bytes.find_last_not_of(kWhiteSpace);
  const std::string_view body = bytes.substr(0, last == std::string_view::npos ? 0 : last + 1);
  return body.starts_with("%PDF-") && body.ends_with("%%EOF");
}

}  // namespace pf
