// The file types the program knows, defined at start-up; the file commands
// hand them to the dialogs, which take their extensions as the filters.
#pragma once

#include "platform/files.h"

namespace FileTypes {
inline pf::FileType pSimpleText, pAdobe11, pKTV3, pBRMKDATA, pBRMKEPSF, pBRMKIBM, pBRMKPDF, pBRMKPS;
void _Initialize();
void _Finalize();
}  // namespace FileTypes
