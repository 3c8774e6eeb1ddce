// Test main for tests that move windows between screens: Qt's offscreen
// platform with two screens side by side, the second one at twice the device
// pixel ratio, as a 2x monitor beside an ordinary one.
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          "offscreen:configfile=" BRM_SOURCE_DIR "/tests/window/two_screens.json");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
