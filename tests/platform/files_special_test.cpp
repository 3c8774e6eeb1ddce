// What the file layer does where the file system is not plain: links, kept
// permission bits, owners and attributes, a full disk, and a path swapped for a
// FIFO while it is read. What a write keeps is checked both ways a write can go:
// through an unnamed file, and through a hidden temporary name, as on a file
// system without unnamed files.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <regex>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/file_writer.h"
#include "platform/files.h"
#include "tests/fixtures/scoped_umask.h"
#include "tests/fixtures/small_disk.h"
#include "tests/fixtures/write_ways.h"

namespace {

namespace fs = std::filesystem;
namespace files = pf::files;

class SpecialFiles : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brm-special-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    files::writeThroughNamedTemporaryForTests(false);
    fs::remove_all(dir);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  mode_t modeOf(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::stat(path(name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  }
  std::vector<std::string> entries() const { return files::list(dir.string()); }
};

using testtools::kBothWays;
using testtools::nameOf;
using testtools::Way;
using testtools::writeThrough;

class BothWays : public SpecialFiles, public ::testing::WithParamInterface<Way> {
 protected:
  void SetUp() override {
    SpecialFiles::SetUp();
    writeThrough(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Ways, BothWays, kBothWays,
                         [](const auto& info) { return nameOf(info.param); });

// The old content is longer than the new, so a file written in place would keep a tail.
TEST_P(BothWays, AReplacedFileKeepsItsPermissionBitsAndANewOneFollowsTheUmask) {
  for (const mode_t mode : {0600, 0640, 0604, 0755}) {
    SCOPED_TRACE(mode);
    put("doc.eps", "the old content");
    ASSERT_EQ(::chmod(path("doc.eps").c_str(), mode), 0);
    files::writeAtomically(path("doc.eps"), "new");
    EXPECT_EQ(files::readAll(path("doc.eps")), "new");
    EXPECT_EQ(modeOf("doc.eps"), mode);
  }
  // The umask as it is at the write, whatever it was at start-up; the test's
  // own comes back however the test ends.
  const testtools::ScopedUmask atStart(0);
  for (const mode_t umask : {atStart.before(), mode_t(0), mode_t(022), mode_t(077)}) {
    SCOPED_TRACE(umask);
    {
      const testtools::ScopedUmask atWrite(umask);
      files::writeAtomically(path("fresh.eps"), "new");
    }
    EXPECT_EQ(modeOf("fresh.eps"), 0666 & ~umask);
    fs::remove(dir / "fresh.eps");
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"doc.eps"});
}

struct LinkCase {
  const char* name;
  // Name and what it points to, in the order made; "/..." is absolute, inside the test folder.
  std::vector<std::pair<std::string, std::string>> links;
  const char* chosen;
  const char* replaced;  // the file that receives the bytes
  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class WriteThroughLinks : public SpecialFiles,
                          public ::testing::WithParamInterface<std::tuple<LinkCase, Way>> {};

// The file a link names is replaced and the links stay as they were.
TEST_P(WriteThroughLinks, ReplacesTheFileTheLinkNamesAndKeepsTheLink) {
  const auto& [c, way] = GetParam();
  writeThrough(way);
  fs::create_directory(dir / "sub");
  put("sub/doc.eps", "old");
  auto pointsTo = [this](const std::string& to) {
    return to.starts_with('/') ? dir.string() + to : to;
  };
  for (const auto& [name, to] : c.links) fs::create_symlink(pointsTo(to), dir / name);
  const bool existed = fs::exists(dir / c.replaced);

  files::writeAtomically(path(c.chosen), "new");

  EXPECT_EQ(files::readAll(path(c.replaced)), "new");
  for (const auto& [name, to] : c.links) {
    EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(fs::read_symlink(dir / name), pointsTo(to)) << name;
  }
  EXPECT_EQ(files::list(path("sub")).size(), existed ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Links, WriteThroughLinks,
    ::testing::Combine(
        ::testing::Values(
            LinkCase{"ToAFile", {{"link.eps", "sub/doc.eps"}}, "link.eps", "sub/doc.eps"},
            LinkCase{
                "ThroughTwoLinks", {{"one", "sub/doc.eps"}, {"two", "one"}}, "two", "sub/doc.eps"},
            LinkCase{"Absolute", {{"abs", "/sub/doc.eps"}}, "abs", "sub/doc.eps"},
            LinkCase{"ToNothingYet", {{"link.eps", "sub/new.eps"}}, "link.eps", "sub/new.eps"}),
        kBothWays),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param));
    });

// A replace gives the name a new file: another hard link of the old one keeps
// the old content, and each name is then a file of its own.
TEST_P(BothWays, AReplacedFileWithAnotherHardLinkLeavesThatLinkTheOldContent) {
  put("doc.eps", "old");
  fs::create_hard_link(dir / "doc.eps", dir / "other.eps");

  files::writeAtomically(path("doc.eps"), "new");

  EXPECT_EQ(files::readAll(path("doc.eps")), "new");
  EXPECT_EQ(files::readAll(path("other.eps")), "old");
  EXPECT_EQ(fs::hard_link_count(dir / "doc.eps"), 1u);
  EXPECT_EQ(fs::hard_link_count(dir / "other.eps"), 1u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"doc.eps", "other.eps"}));
}

std::optional<std::string> attributeOf(const std::string& file, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(file.c_str(), name, value, sizeof value);
  return n < 0 ? std::nullopt : std::optional<std::string>(std::string(value, size_t(n)));
}

// The set-group-ID bit shows that the bits are set after the owner, whose change clears it.
TEST_P(BothWays,
       AReplacedFileKeepsItsOwnerGroupAndAttributesButNotOurCodesNorThoseOfTheOldContent) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  const std::string doc = path("doc.eps");
  put("doc.eps", "old");
  ASSERT_EQ(::chown(doc.c_str(), 4321, 8765), 0);
  ASSERT_EQ(::chmod(doc.c_str(), 02751), 0);
  ASSERT_EQ(::setxattr(doc.c_str(), "user.note", "kept", 4, 0), 0);
  ASSERT_EQ(::setxattr(doc.c_str(), "trusted.brindlemark.note", "", 0, 0), 0);
  ASSERT_TRUE(files::setCodes(doc, "TEXT", "ttxt"));
  // A file capability (version 2: CAP_NET_BIND_SERVICE permitted) and an
  // integrity hash and signature belong to the old content only. A sandbox
  // without CAP_SETFCAP, or a system whose IMA checks what is set, may refuse
  // one; the rest is checked all the same.
  const unsigned char capability[20] = {0, 0, 0, 0x02, 0, 0x04};
  const unsigned char hash[21] = {0x04, 0x04};  // an IMA SHA-256 hash, all zero
  std::vector<const char*> ofTheOldContent;
  for (const auto& [name, value, size] : {std::tuple<const char*, const void*, size_t>{
                                              "security.capability", capability, sizeof capability},
                                          {"security.ima", hash, sizeof hash},
                                          {"security.evm", hash, sizeof hash}})
    if (::setxattr(doc.c_str(), name, value, size, 0) == 0) ofTheOldContent.push_back(name);

  files::writeAtomically(doc, "new");

  struct stat st {};
  ASSERT_EQ(::stat(doc.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_mode & 07777, 02751u);
  EXPECT_EQ(attributeOf(doc, "user.note"), "kept");
  EXPECT_EQ(attributeOf(doc, "trusted.brindlemark.note"), "");
  for (const char* name : ofTheOldContent) EXPECT_EQ(attributeOf(doc, name), std::nullopt) << name;
  EXPECT_EQ(files::typeCode(doc), std::nullopt);
  EXPECT_EQ(files::creatorCode(doc), std::nullopt);
  EXPECT_EQ(files::readAll(doc), "new");
  EXPECT_EQ(entries(), std::vector<std::string>{"doc.eps"});
}

// A user who replaces another's set-user-ID file becomes the owner of the new
// one, which must not grant the user's rights to whoever runs it. Run in a
// child that gives up root, since only root can make the file to replace.
TEST_P(BothWays, ASetIdBitGoesOnlyWithTheOwnerAndGroupItBelongsTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make another user's set-ID file";
  const std::string doc = path("doc.eps");
  put("doc.eps", "old");
  ASSERT_EQ(::chown(doc.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(doc.c_str(), 06757), 0);
  fs::permissions(dir, fs::perms::all);
  EXPECT_EXIT(
      {
        constexpr uid_t kNobody = 65534;
        if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody))
          std::_Exit(2);
        files::writeAtomically(doc, "new");
        struct stat st {};
        if (::stat(doc.c_str(), &st) != 0) std::_Exit(3);
        std::_Exit(st.st_uid == kNobody && (st.st_mode & 07777) == 0757 ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(files::readAll(doc), "new");
}

// Writes and attribute changes in the folder, in order, as inotify reports them.
struct FolderEvent {
  uint32_t mask;
  std::string name;
};
std::vector<FolderEvent> eventsWhile(const fs::path& folder, const std::function<void()>& act) {
  const int in = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(in, 0);
  EXPECT_GE(
      ::inotify_add_watch(in, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB), 0);
  act();
  std::vector<FolderEvent> events;
  alignas(inotify_event) char buf[1 << 16];
  for (ssize_t n; (n = ::read(in, buf, sizeof buf)) > 0;) {
    for (const char* p = buf; p < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      events.push_back({e->mask, e->len ? e->name : ""});
      p += sizeof *e + e->len;
    }
  }
  ::close(in);
  return events;
}

// A name appears in the folder only for a file already whole: on the unnamed
// way no byte and no attribute is written once the target's name or a short
// hidden one has appeared. The named way writes under its hidden name, which
// shows that the check sees such writes. (inotify names a write to an unnamed
// file after a pseudo-name, even once it is linked: the order is what counts.)
TEST_P(BothWays, NoNameInTheFolderHoldsAFileStillBeingWritten) {
  put("doc.eps", "old");
  const std::regex hidden(R"(\.brindlemark-[0-9a-f]{8})");
  for (const char* target : {"doc.eps", "fresh.eps"}) {
    SCOPED_TRACE(target);
    const auto events =
        eventsWhile(dir, [&] { files::writeAtomically(path(target), std::string(100000, 'x')); });
    bool named = false, writtenOnceNamed = false;
    for (const FolderEvent& e : events) {
      if (e.mask & (IN_CREATE | IN_MOVED_TO)) {
        EXPECT_TRUE(e.name == target || std::regex_match(e.name, hidden)) << e.name;
        named = true;
      } else {
        writtenOnceNamed = writtenOnceNamed || named;
      }
    }
    EXPECT_TRUE(named);
    EXPECT_EQ(writtenOnceNamed, GetParam() == Way::NamedTemporary);
  }
  EXPECT_EQ(entries(), (std::vector<std::string>{"doc.eps", "fresh.eps"}));
}

// A full disk: the message says why, and the old file and the folder are as
// they were. (A write past the file-size limit is tested through the
// program's own start-up, which keeps SIGXFSZ from killing it: see
// tests/app/process_test.cpp.)
TEST_F(SpecialFiles, AFullDiskFailsTheWriteWithTheSystemsReasonAndLeavesTheOldFileWhole) {
  const std::string folder = path("disk");
  fs::create_directory(folder);
  testdisk::SmallDisk disk(folder, 16 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
  const std::string doc = folder + "/doc.eps";
  std::ofstream(doc, std::ios::binary) << "old contents";
  std::string message;
  try {
    files::writeAtomically(doc, std::string(1 << 20, 'x'));
  } catch (const pf::IOException& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "Cannot write \"" + doc + "\": No space left on device");
  EXPECT_EQ(files::readAll(doc), "old contents");
  EXPECT_EQ(files::list(folder), std::vector<std::string>{"doc.eps"});
}

// A socket cannot even be opened for reading: the reason given is what it is,
// not the open's own words.
TEST_F(SpecialFiles, ASocketIsRefusedAsNotARegularFile) {
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string where = path("sock");
  ASSERT_LT(where.size(), sizeof(addr.sun_path));
  where.copy(addr.sun_path, where.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  try {
    files::readAll(where, 1 << 20);
    ADD_FAILURE() << "a socket was read";
  } catch (const pf::IOException& e) {
    EXPECT_NE(std::string(e.what()).find("it is not a regular file"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(files::readPrefix(where, 4), "");
  ::close(sock);
}

// One thread reads a path over and over while another puts a FIFO and a
// regular file there in turn. A read that checks the path and then opens it
// again can open the FIFO and wait for a writer that never comes.
TEST_F(SpecialFiles, AReadNeverWaitsOnAFifoSwappedInForTheFile) {
  constexpr int kReads = 5000;
  const std::string target = path("doc.eps"), staged = path("staged");
  put("regular", "%!PS regular file");
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  put("doc.eps", "%!PS regular file");

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  auto reader = std::async(std::launch::async, [&] {
    for (int i = 0; i < kReads && !stop; ++i, ++reads) {
      try {
        files::readAll(target);
      } catch (const pf::IOException&) {
        // refused: the FIFO, or nothing there at this instant
      }
      files::readPrefix(target, 4);
      files::readAt(target, 2, 3);
    }
  });
  // The FIFO and the file keep their own names, so a reader stuck on the FIFO
  // can still be freed below; the swaps put further links to them in place.
  std::thread swapper([&] {
    while (!stop) {
      for (const char* source : {"fifo", "regular"}) {
        ::link(path(source).c_str(), staged.c_str());
        ::rename(staged.c_str(), target.c_str());
      }
    }
  });

  const bool finished = reader.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  EXPECT_TRUE(finished) << "a read blocked after " << reads << " reads";
  stop = true;
  swapper.join();
  while (reader.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    // A writer that comes and goes lets a stuck open return and its read end.
    const int fd = ::open(path("fifo").c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  EXPECT_EQ(reads, kReads);
}

}  // namespace
