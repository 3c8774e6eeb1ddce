// Whole-file reading and atomic writing, folder listing, type and creator codes.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/file_writer.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
namespace files = pf::files;

// Gives each test an empty folder named after the process ID, so test processes running at the
// same time do not share one. Whatever an earlier run left under the same name is removed first.
class PlatformFiles : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brm-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // A test may have taken write permission from the folder, and its entries cannot be removed by
    // an ordinary owner until that is given back.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  // The stream is a temporary, so it is flushed and closed by the end of the statement and the
  // file can be read at once.
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
};

TEST_F(PlatformFiles, ReadAllGivesTheBytesWhole) {
  // The length is given because the bytes hold a NUL: without it the string would end after 6
  // bytes instead of 8. The NUL and the CR LF pair also show that reading neither stops early nor
  // translates line ends.
  const std::string bytes("\xC5\xD0\xD3\xC6\r\n\0x", 8);
  put("a.eps", bytes);
  EXPECT_EQ(files::readAll(path("a.eps")), bytes);
  EXPECT_EQ(files::readPrefix(path("a.eps"), 4), bytes.substr(0, 4));
  // A folder gives an empty prefix and no exception, unlike readAll, which refuses one.
  EXPECT_EQ(files::readPrefix(path("."), 4), "");
}

struct RefusedRead {
  // Serves both as the file's name in the test folder and as the name of the test case.
  const char* name;
  const char* what;  // the reason named in the message
};

class PlatformReadAllRefuses : public PlatformFiles,
                               public ::testing::WithParamInterface<RefusedRead> {};

TEST_P(PlatformReadAllRefuses, WithAMessageNamingTheFileAndTheReason) {
  // One byte over the limit of 100 passed to readAll below.
  put("big", std::string(101, 'x'));
  fs::create_directory(dir / "folder");
  const std::string target = path(GetParam().name);
  try {
    files::readAll(target, 100);
    FAIL() << "no exception";
  } catch (const pf::IOException& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open \"" + target + "\""), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().what), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlatformReadAllRefuses,
                         ::testing::Values(RefusedRead{"folder", "not a regular file"},
                                           RefusedRead{"big", "larger than 100 bytes"},
                                           RefusedRead{"missing", "no such file"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformFiles, AnAtomicWriteReplacesTheFileWhole) {
  put("doc.eps", "old");
  files::writeAtomically(path("doc.eps"), std::string("new\0\r\n", 6));
  EXPECT_EQ(files::readAll(path("doc.eps")), std::string("new\0\r\n", 6));
  // The listing shows that no temporary file is left beside the target.
  EXPECT_EQ(files::list(dir.string()), std::vector<std::string>{"doc.eps"});
}

// The message says what the user can mend: the file is theirs, the folder is
// not writable. Root writes into any folder, so as root the case runs in a
// child that gives up root, with a file of that user's own.
TEST_F(PlatformFiles, AWriteIntoAReadOnlyFolderFailsAndLeavesTheOldFile) {
  constexpr uid_t kNobody = 65534;
  put("doc.eps", "old");
  const std::string doc = path("doc.eps");
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(doc.c_str(), kNobody, kNobody), 0);
  }
  // Nobody may write, but everyone may still read and enter the folder, so the child can reach the
  // file after it has changed user.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The child gives up its rights for good while this process keeps its own. The group goes first,
  // since changing it needs the privilege that the change of user gives up. Failures are counted
  // in `wrong` and reported through the exit status, because a check recorded in the child would
  // not reach this process.
  EXPECT_EXIT(
      {
        if (root && (::setresgid(kNobody, kNobody, kNobody) != 0 ||
                     ::setresuid(kNobody, kNobody, kNobody) != 0))
          std::_Exit(2);
        const std::string expected = "Cannot write \"" + doc + "\": its folder cannot be written";
        int wrong = 0;
        for (const bool write : {false, true}) {
          // The check made beforehand and the write itself must both throw, and with the same
          // message. A call that returns normally counts as wrong too.
          try {
            write ? files::writeAtomically(doc, "new") : files::checkReplaceable(doc);
            ++wrong;
          } catch (const pf::IOException& e) {
            if (e.what() != expected) {
              std::fprintf(stderr, "%s\n", e.what());
              ++wrong;
            }
          }
        }
        std::_Exit(wrong);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(files::readAll(doc), "old");
  EXPECT_EQ(files::list(dir.string()), std::vector<std::string>{"doc.eps"});
}

struct RefusedWrite {
  const char* name;
  const char* chosen;
  const char* why;  // the whole reason the message gives
};
void PrintTo(const RefusedWrite& c, std::ostream* os) { *os << c.name; }

class PlatformWriteRefuses : public PlatformFiles,
                             public ::testing::WithParamInterface<RefusedWrite> {};

// Refused before any byte is written, in words that say what stands there;
// nothing in the folder changes.
TEST_P(PlatformWriteRefuses, WithAMessageSayingWhatStandsThere) {
  fs::create_directory(dir / "sub");
  // Link targets are relative to the folder that holds the link, so this one leads to the "sub"
  // just made, while the next leads into a folder that is never created.
  fs::create_directory_symlink("sub", dir / "link-to-sub");
  fs::create_symlink("missing/doc.eps", dir / "link-into-missing");
  const std::vector<std::string> before = files::list(dir.string());
  const std::string chosen = path(GetParam().chosen);
  // The message names the path that was asked for, not the one a link leads to.
  const std::string expected = "Cannot write \"" + chosen + "\": " + GetParam().why;
  for (const bool write : {false, true}) {
    SCOPED_TRACE(write ? "writeAtomically" : "checkReplaceable");
    try {
      write ? files::writeAtomically(chosen, "new") : files::checkReplaceable(chosen);
      // Does not end the test, so the write is still tried when the check has failed to refuse.
      ADD_FAILURE() << "not refused";
    } catch (const pf::IOException& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
  EXPECT_EQ(files::list(dir.string()), before);
  // A write to the folder or to the link could have left something inside "sub", which the listing
  // above would not show.
  EXPECT_TRUE(files::list(path("sub")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformWriteRefuses,
    ::testing::Values(
        RefusedWrite{"Folder", "sub", "it is a folder"},
        RefusedWrite{"LinkToAFolder", "link-to-sub", "it is a folder"},
        RefusedWrite{"InAMissingFolder", "missing/doc.eps", "there is no such folder"},
        RefusedWrite{"LinkIntoAMissingFolder", "link-into-missing", "there is no such folder"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder shared through a default ACL: a new file gets what the ACL gives
// any new file there (the umask does not count), as it would have, had the
// program written it in place.
TEST_F(PlatformFiles, ANewFileInAFolderWithADefaultAclGetsTheModeTheAclGives) {
  // user::rw-, group::rw-, other::r--, in the kernel's binary form.
  struct Entry {
    // Two 16-bit fields and a 32-bit one fill 8 bytes without padding, so the array can be copied
    // as it is: 4 bytes of version and 3 entries of 8 make 28 bytes.
    uint16_t tag, perm;
    uint32_t id;
  };
  const uint32_t version = 2;
  const Entry entries[] = {
      {0x01, 6, uint32_t(-1)}, {0x04, 6, uint32_t(-1)}, {0x20, 4, uint32_t(-1)}};
  std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
  acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
  fs::create_directory(dir / "shared");
  // Set before the new file is made, because a default ACL takes effect at creation.
  if (::setxattr(path("shared").c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) !=
      0)
    GTEST_SKIP() << "this file system keeps no ACLs: " << std::strerror(errno);
  // A mask that would show if it counted: 0666 without 077 is 0600, whereas the ACL's 6, 6 and 4
  // give 0664.
  const mode_t before = ::umask(077);
  struct PutBack {
    mode_t mask;
    // Runs however the test ends, including when an assertion below returns early, so the mask
    // does not carry over into later tests.
    ~PutBack() { ::umask(mask); }
  } putBack{before};
  files::writeAtomically(path("shared/new.eps"), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path("shared/new.eps").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST_F(PlatformFiles, TypeAndCreatorCodesRoundTrip) {
  put("doc.eps", "x");
  EXPECT_FALSE(files::typeCode(path("doc.eps")));
  ASSERT_TRUE(files::setCodes(path("doc.eps"), "EPSF", "KTVP"));
  EXPECT_EQ(files::typeCode(path("doc.eps")), "EPSF");
  EXPECT_EQ(files::creatorCode(path("doc.eps")), "KTVP");
  // A missing file is reported by a false result, not by an exception.
  EXPECT_FALSE(files::setCodes(path("missing"), "EPSF", "KTVP"));
}

TEST_F(PlatformFiles, ListingShowsHiddenEntriesSortedByName) {
  for (const char* n : {"b.eps", "._a.eps", "A.eps", "a.eps"}) put(n, "x");
  fs::create_directory(dir / "sub");
  // The order is by byte value: "." comes before capitals and capitals before small letters, so
  // "A.eps" precedes "a.eps". Folders are listed among the files.
  EXPECT_EQ(files::list(dir.string()),
            (std::vector<std::string>{"._a.eps", "A.eps", "a.eps", "b.eps", "sub"}));
  // A folder that does not exist gives an empty list, so a caller cannot tell it from an empty
  // folder by this result.
  EXPECT_TRUE(files::list(path("missing")).empty());
}

TEST(PlatformPaths, JoinAndFileName) {
  EXPECT_EQ(files::join("/x/", "y"), "/x/y");
  EXPECT_EQ(files::fileName("/x/y.eps"), "y.eps");
}

TEST(PlatformFileTypes, ARegisteredTypeIsFoundByNameAndReplacedByTheSameName) {
  // The registered types are shared by the whole process, so those left by other tests are cleared
  // first.
  pf::clearFileTypes();
  pf::registerFileType({"BRMKEPSF", ".eps", "EPSF", "KTVP"});
  pf::registerFileType({"BRMKEPSF", ".epsf", "EPSF", "KTVP"});
  ASSERT_TRUE(pf::findFileType("BRMKEPSF"));
  // The second registration under the same name wins, so ".epsf" is found and not ".eps". An
  // unknown name gives a null pointer.
  EXPECT_EQ(pf::findFileType("BRMKEPSF")->extensions, ".epsf");
  EXPECT_EQ(pf::findFileType("Other"), nullptr);
}

}  // namespace
