// The file types the program knows, registered at start-up; dialogs ask for them by name.
#pragma once

#include "platform/files.h"

namespace FileTypes {
inline pf::FileType pSimpleText, pAdobe11, pKTV3, pBRMKDATA, pBRMKEPSF, pBRMKIBM, pBRMKPDF, pBRMKPS;
void _Initialize();
void _Finalize();
}  // namespace FileTypes
