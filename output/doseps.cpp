#include "output/doseps.h"

#include "output/tiff.h"

namespace TIFFModule {

std::string myEPSTIFFHeader(uint32_t tiffHeaderLength, uint32_t pixelLength, uint32_t bodyLength) {
  const uint32_t tiffLength = tiffHeaderLength + pixelLength;
  const auto le32 = [](uint32_t v) { return myHexEndFormat(v, 8, "II", false); };
  std::string out(kDOSEPSMagic);
  out += le32(kDOSEPSHeaderLength + tiffLength);  // PostScript position
  out += le32(bodyLength - tiffLength);           // PostScript length
  out += le32(0);                                 // no Windows metafile preview
  out += le32(0);
  out += le32(kDOSEPSHeaderLength);  // the TIFF preview follows this header
  out += le32(tiffLength);
  out += "\xFF\xFF";  // checksum: ignore
  return out;
}

}  // namespace TIFFModule
