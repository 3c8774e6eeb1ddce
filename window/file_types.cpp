#include "window/file_types.h"

namespace FileTypes {

namespace {

// Each type is complete before it is registered: the registry keeps a copy,
// so a half-filled entry must never reach it.
void define(pf::FileType& slot, const char* name, const char* extensions, const char* macType,
            const char* macCreator) {
  slot = pf::FileType{};
  slot.name = name;
  slot.extensions = extensions;
  slot.macType = macType;
  slot.macCreator = macCreator;
  pf::registerFileType(slot);
}

}  // namespace

void _Initialize() {
  define(pSimpleText, "SimpleText", "", "TEXT", "ttxt");
  define(pAdobe11, "Adobe 1.1", "", "TEXT", "ARTY");
  define(pKTV3, "KTV3", "", "EPSF", "KTV3");
  define(pBRMKDATA, "BRMKDATA", "", "DATA", "KTVP");
  define(pBRMKEPSF, "BRMKEPSF", ".eps", "EPSF", "KTVP");
  define(pBRMKIBM, "BRMK_IBM", ".eps", "TEXT", "KTVP");
  define(pBRMKPDF, "BRMK_PDF", ".pdf", "EPSF", "KTVP");
  define(pBRMKPS, "BRMK__PS", ".ps", "EPSF", "????");
}

void _Finalize() {
  for (pf::FileType* t :
       {&pSimpleText, &pAdobe11, &pKTV3, &pBRMKDATA, &pBRMKEPSF, &pBRMKIBM, &pBRMKPDF, &pBRMKPS})
    *t = pf::FileType{};
  pf::clearFileTypes();
}

}  // namespace FileTypes
