// The whole-point bounding box of a saved document: plain decimal integers a
// DSC reader takes as 32-bit values, and no document at all when the code is
// larger than such a box can hold, however the magnification was typed.
#include <cmath>
#include <regex>
#include <string>

#include <QLineEdit>
#include <QTest>

#include "tests/window/files_fixture.h"

namespace {

struct TypedCase {
  const char* what;
  const char* magnification;  // typed over the drawn document's, the field never left
  bool refused;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.what; }

class BoxLimit : public FilesTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(BoxLimit, SaveAsWritesAWholePointBoxOrNothing) {
  const TypedCase& c = GetParam();
  setEntries({"91"});
  pressDraw();
  ASSERT_TRUE(Globals::theSurfacePic);
  QLineEdit* mag = field("MagText").lineEdit();
  mag->setFocus();
  mag->selectAll();
  QTest::keyClicks(mag, c.magnification);
  ASSERT_EQ(field("MagText").text(), c.magnification);
  dialogs->saveAnswer = path("big.eps");

  w->_FileSave_Action();

  EXPECT_EQ(field("MagText").text(), c.magnification);  // nothing clamped it
  if (c.refused) {
    expectOneErrorNaming("big.eps");
    ASSERT_FALSE(dialogs->errors.empty());
    EXPECT_NE(dialogs->errors[0].find("too large"), std::string::npos) << dialogs->errors[0];
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(", ").toStdString();
    return;
  }
  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  const std::string eps = filetest::readFile(dir.filePath("big.eps"));
  std::smatch box, hiRes;
  ASSERT_TRUE(std::regex_search(eps, box, std::regex("\r%%BoundingBox: 0 0 ([0-9]+) ([0-9]+)\r")));
  ASSERT_TRUE(
      std::regex_search(eps, hiRes, std::regex("\r%%HiResBoundingBox: 0 0 (\\S+) (\\S+)\r")));
  for (int i : {1, 2}) {
    EXPECT_EQ(std::stod(box[i].str()), std::ceil(std::stod(hiRes[i].str()))) << box[0];
    EXPECT_LE(std::stod(box[i].str()), 2147483647.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Magnifications, BoxLimit,
                         ::testing::Values(TypedCase{"mag_1e29", "1e29", true},
                                           TypedCase{"mag_1e12", "1e12", true},
                                           TypedCase{"mag_2e6", "2e6", false},
                                           TypedCase{"mag_100", "100", false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
