// The binary sections of the EPS document, byte for byte: the TIFF preview, the
// DOS EPS binary header and the packing helpers they share.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "output/doseps.h"
#include "output/tiff.h"
#include "tests/output/sample_eps.h"

namespace {

// "4D 4D 00 2A" -> the four bytes.
std::string hex(std::string_view digits) {
  // Blanks and line feeds are skipped wherever they stand, so the tables below can group bytes
  // freely. A single digit left at the end is dropped without an error, which is why the long
  // table's size is checked separately.
  std::string out;
  std::string pair;
  for (char c : digits) {
    if (c == ' ' || c == '\n') continue;
    pair += c;
    if (pair.size() == 2) {
      out += static_cast<char>(std::stoi(pair, nullptr, 16));
      pair.clear();
    }
  }
  return out;
}

TEST(HexEndFormat, PacksFourBytesInTheAskedOrder) {
  struct Case {
    uint32_t value;
    const char* order;
    bool swap;
    const char* bytes;
  };
  // The value 300 is 0x012C. In MM order it would be 00 00 01 2C, and the swap exchanges the two
  // halves to give 01 2C 00 00. TIFF needs this because a 16-bit value sits at the front of its
  // four-byte field.
  const Case cases[] = {
      {8, "MM", false, "00 00 00 08"},   {196, "MM", false, "00 00 00 C4"},
      {300, "MM", true, "01 2C 00 00"},  {30, "II", false, "1E 00 00 00"},
      {258, "II", false, "02 01 00 00"}, {258, "MM", false, "00 00 01 02"},
      {0, "MM", false, "00 00 00 00"},   {0xFFFFFFFF, "II", false, "FF FF FF FF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TIFFModule::myHexEndFormat(c.value, 8, c.order, c.swap), hex(c.bytes))
        << c.value << " " << c.order << " swap " << c.swap;
}

// The input may be longer than one byte: 8CA0 is 32768 + 3072 + 160 = 36000, the byte count of the
// preview used below.
TEST(HexLookUp, ReadsHexadecimalDigits) {
  EXPECT_EQ(TIFFModule::myHexLookUp("FE"), 254);
  EXPECT_EQ(TIFFModule::myHexLookUp("0A"), 10);
  EXPECT_EQ(TIFFModule::myHexLookUp("00"), 0);
  EXPECT_EQ(TIFFModule::myHexLookUp("8CA0"), 36000);
}

TEST(TIFFHeader, DescribesA300By40RGBImageInOneStrip) {
  // The offsets follow from the sizes. The directory starts at 8 with a two-byte count, 14 records
  // of 12 bytes and a four-byte link, ending at 182. Six bytes of sample sizes lead to 188, and
  // eight bytes of resolution lead to 196, where the pixels start. A further record would move all
  // three by 12.
  const std::string expected =
      hex("4D 4D 00 2A 00 00 00 08 00 0E"
          "00 FE 00 04 00 00 00 01 00 00 00 00"  // NewSubfileType
          "01 00 00 03 00 00 00 01 01 2C 00 00"  // ImageWidth 300
          "01 01 00 03 00 00 00 01 00 28 00 00"  // ImageLength 40
          "01 02 00 03 00 00 00 03 00 00 00 B6"  // BitsPerSample at 182
          "01 03 00 03 00 00 00 01 00 01 00 00"  // Compression none
          "01 06 00 03 00 00 00 01 00 02 00 00"  // RGB
          "01 11 00 04 00 00 00 01 00 00 00 C4"  // StripOffsets 196
          "01 15 00 03 00 00 00 01 00 03 00 00"  // SamplesPerPixel 3
          "01 16 00 03 00 00 00 01 00 28 00 00"  // RowsPerStrip 40
          "01 17 00 04 00 00 00 01 00 00 8C A0"  // StripByteCounts 36000
          "01 1A 00 05 00 00 00 01 00 00 00 BC"  // XResolution at 188
          "01 1B 00 05 00 00 00 01 00 00 00 BC"  // YResolution at 188
          "01 1C 00 03 00 00 00 01 00 01 00 00"  // PlanarConfiguration chunky
          "01 28 00 03 00 00 00 01 00 02 00 00"  // ResolutionUnit inch
          "00 00 00 00"                          // no next directory
          "00 08 00 08 00 08"                    // 8 bits per sample
          "00 0A FC 80 00 00 27 10");            // 720000 / 10000
  ASSERT_EQ(expected.size(), 196u);
  EXPECT_EQ(TIFFModule::myTIFFHeader(300, 40, TIFFModule::kBigEndian), expected);
}

TEST(TIFFPixels, AreRedGreenBlueRowsFromTheTopIgnoringTheTopByte) {
  // A pixel is read as 0xRRGGBB below an ignored top byte, so 0xAB010203 gives 01 02 03. The rows
  // follow each other without padding: two rows of three pixels make 18 bytes.
  const uint32_t pixels[] = {0x00123456, 0xFFFFFFFF, 0x00000000,   // row 0
                             0xAB010203, 0x00FF0000, 0x0000FF00};  // row 1
  const std::string expected = hex("12 34 56 FF FF FF 00 00 00  01 02 03 FF 00 00 00 FF 00");
  EXPECT_EQ(TIFFModule::myGraphicsToHex({3, 2, pixels}), expected);
  // Nothing is kept between calls.
  EXPECT_EQ(TIFFModule::myGraphicsToHex({3, 2, pixels}), expected);
}

TEST(TIFFPixels, RefuseABufferSmallerThanThePicture) {
  // The picture claims six pixels and the buffer holds five, so the call must throw instead of
  // reading past the end.
  const uint32_t pixels[5] = {};
  EXPECT_THROW(TIFFModule::myGraphicsToHex({3, 2, pixels}), std::invalid_argument);
}

TEST(DOSEPSHeader, LocatesThePostScriptAndTheTIFFPreview) {
  // A 300 x 40 preview (36000 pixel bytes) and a PostScript program of 1000 bytes.
  const std::string header = TIFFModule::myEPSTIFFHeader(196, 36000, 196 + 36000 + 1000);
  // The fields are little-endian, unlike the TIFF's. The PostScript starts at 30 + 196 + 36000 =
  // 36226, or 82 8D, and is 1000 bytes long, or E8 03. The TIFF starts at 30 and is 36196 bytes
  // long, or 64 8D. The zeros stand for an absent metafile, and FF FF says that no checksum is
  // given.
  EXPECT_EQ(header, hex("C5 D0 D3 C6  82 8D 00 00  E8 03 00 00  00 00 00 00  00 00 00 00"
                        "1E 00 00 00  64 8D 00 00  FF FF"));
}

TEST(EPSDocument, IsHeaderThenTIFFThenPostScriptToTheLastByte) {
  const sample::PreviewBuffer preview = sample::distinctPixels(300, 40);
  const output::EpsOutcome eps = sample::eps(sample::document({"91", "4"}), preview);
  ASSERT_TRUE(eps) << eps.failure;
  const std::string& bytes = eps.bytes;

  // The total passed in leaves out the 30 bytes of this header itself, so it is taken off the
  // file's size.
  const std::string header = TIFFModule::myEPSTIFFHeader(196, 36000, bytes.size() - 30);
  EXPECT_EQ(bytes.substr(0, 30), header);
  EXPECT_EQ(bytes.substr(30, 196), TIFFModule::myTIFFHeader(300, 40, TIFFModule::kBigEndian));
  // The pixels begin at 30 + 196 = 226 and end at 36226, where the program's first line must
  // follow without a gap.
  EXPECT_EQ(bytes.substr(226, 36000), TIFFModule::myGraphicsToHex(preview.view()));
  EXPECT_EQ(bytes.substr(36226, 24), "%!PS-Adobe-3.0 EPSF-3.0\r");
  EXPECT_TRUE(bytes.ends_with("\r%%Trailer\r%%EOF"));
  // The same inputs give the same bytes.
  EXPECT_EQ(sample::eps(sample::document({"91", "4"}), preview).bytes, bytes);
}

}  // namespace
