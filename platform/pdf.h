// What counts as a PDF file that was written whole.
#pragma once

#include <string_view>

namespace pf {

// True when `bytes` begin with "%PDF-" and end with "%%EOF", but for white
// space after it. A converter or printer that runs out of disk, or past a
// file-size limit, can end as if it had succeeded and leave the start of a
// PDF: such a file never takes the place of the user's.
bool isWholePdf(std::string_view bytes);

}  // namespace pf
