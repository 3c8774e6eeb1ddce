/*
 * Checks the table of file types by registering it with _InitFileTypes, looking each type up by
 * name and comparing its fields, then withdrawing it with FileTypes::_Finalize. The registry is
 * shared by the whole process, so every test registers for itself and the fixture finalises
 * afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "platform/files.h"
#include "window/file_types.h"

namespace {

struct Row {
  const pf::FileType* property;
  std::string name, extensions, macType, macCreator;
};

// The registry is left empty, as a process starts with it.
class FileTypeRegistry : public ::testing::Test {
 protected:
  // Also runs after a test that has finalised already, so _Finalize has to bear a second call.
  void TearDown() override { FileTypes::_Finalize(); }
};

TEST_F(FileTypeRegistry, AllEightAreRegisteredWithTheirExactFields) {
  _InitFileTypes();
  const std::vector<Row> table = {
      {&FileTypes::pSimpleText, "SimpleText", "", "TEXT", "ttxt"},
      {&FileTypes::pAdobe11, "Adobe 1.1", "", "TEXT", "ARTY"},
      {&FileTypes::pKTV3, "KTV3", "", "EPSF", "KTV3"},
      {&FileTypes::pBRMKDATA, "BRMKDATA", "", "DATA", "KTVP"},
      {&FileTypes::pBRMKEPSF, "BRMKEPSF", ".eps", "EPSF", "KTVP"},
      {&FileTypes::pBRMKIBM, "BRMK_IBM", ".eps", "TEXT", "KTVP"},
      {&FileTypes::pBRMKPDF, "BRMK_PDF", ".pdf", "EPSF", "KTVP"},
      {&FileTypes::pBRMKPS, "BRMK__PS", ".ps", "EPSF", "????"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    const pf::FileType* registered = pf::findFileType(row.name);
    ASSERT_NE(registered, nullptr);
    // The registered entry and the static property are checked alike, so a difference between the
    // two cannot go unnoticed.
    for (const pf::FileType* t : {registered, row.property}) {
      EXPECT_EQ(t->name, row.name);
      EXPECT_EQ(t->extensions, row.extensions);
      EXPECT_EQ(t->macType, row.macType);
      EXPECT_EQ(t->macCreator, row.macCreator);
    }
  }
}

TEST_F(FileTypeRegistry, FinalisingWithdrawsEveryRegistration) {
  _InitFileTypes();
  FileTypes::_Finalize();
  for (const char* name : {"SimpleText", "BRMKEPSF", "BRMK_PDF", "BRMK__PS"})
    EXPECT_EQ(pf::findFileType(name), nullptr) << name;
  // Finalising also clears the property itself, not just its entry in the registry.
  EXPECT_TRUE(FileTypes::pBRMKEPSF.name.empty());
}

}  // namespace
