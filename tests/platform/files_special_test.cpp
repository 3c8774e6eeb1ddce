// What the file layer does where the file system is not plain: links, kept
// permission bits, a full disk, and a path swapped for a FIFO while it is read.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "tests/fixtures/small_disk.h"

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
  void TearDown() override { fs::remove_all(dir); }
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

TEST_F(SpecialFiles, AReplacedFileKeepsItsPermissionBitsAndANewOneFollowsTheUmask) {
  for (const mode_t mode : {0600, 0640, 0604, 0755}) {
    SCOPED_TRACE(mode);
    put("doc.eps", "old");
    ASSERT_EQ(::chmod(path("doc.eps").c_str(), mode), 0);
    files::writeAtomically(path("doc.eps"), "new");
    EXPECT_EQ(files::readAll(path("doc.eps")), "new");
    EXPECT_EQ(modeOf("doc.eps"), mode);
  }
  const mode_t umask = ::umask(0);
  ::umask(umask);
  files::writeAtomically(path("fresh.eps"), "new");
  EXPECT_EQ(modeOf("fresh.eps"), 0666 & ~umask);
  EXPECT_EQ(entries(), (std::vector<std::string>{"doc.eps", "fresh.eps"}));
}

struct LinkCase {
  const char* name;
  // Name and what it points to, in the order made; "/..." is absolute, inside the test folder.
  std::vector<std::pair<std::string, std::string>> links;
  const char* chosen;
  const char* replaced;  // the file that receives the bytes
  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class WriteThroughLinks : public SpecialFiles, public ::testing::WithParamInterface<LinkCase> {};

// The file a link names is replaced and the links stay as they were.
TEST_P(WriteThroughLinks, ReplacesTheFileTheLinkNamesAndKeepsTheLink) {
  const LinkCase& c = GetParam();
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
    ::testing::Values(
        LinkCase{"ToAFile", {{"link.eps", "sub/doc.eps"}}, "link.eps", "sub/doc.eps"},
        LinkCase{"ThroughTwoLinks", {{"one", "sub/doc.eps"}, {"two", "one"}}, "two", "sub/doc.eps"},
        LinkCase{"Absolute", {{"abs", "/sub/doc.eps"}}, "abs", "sub/doc.eps"},
        LinkCase{"ToNothingYet", {{"link.eps", "sub/new.eps"}}, "link.eps", "sub/new.eps"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each way the disk can be full: the message says why, and the old file and
// the folder are as they were.
struct FullDiskCase {
  const char* name;
  const char* reason;
  friend void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }
};

class FullDisk : public SpecialFiles, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDisk, TheWriteFailsWithTheSystemsReasonAndLeavesTheOldFileWhole) {
  const std::string folder = path("disk");
  fs::create_directory(folder);
  std::optional<testdisk::SmallDisk> disk;
  rlimit oldLimit{};
  ::getrlimit(RLIMIT_FSIZE, &oldLimit);
  void (*oldHandler)(int) = SIG_DFL;
  if (std::string(GetParam().name) == "Tmpfs") {
    disk.emplace(folder, 16 * 1024);
    if (!disk->mounted()) GTEST_SKIP() << disk->whyNot();
  }
  const std::string doc = folder + "/doc.eps";
  std::ofstream(doc, std::ios::binary) << "old contents";
  if (!disk) {
    // A write past the limit fails with EFBIG, even for root, once SIGXFSZ is ignored.
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = oldLimit;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  std::string message;
  try {
    files::writeAtomically(doc, std::string(1 << 20, 'x'));
  } catch (const pf::IOException& e) {
    message = e.what();
  }
  if (!disk) {
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(message, "Cannot write \"" + doc + "\": " + GetParam().reason);
  EXPECT_EQ(files::readAll(doc), "old contents");
  EXPECT_EQ(files::list(folder), std::vector<std::string>{"doc.eps"});
}

INSTANTIATE_TEST_SUITE_P(Ways, FullDisk,
                         ::testing::Values(FullDiskCase{"Tmpfs", "No space left on device"},
                                           FullDiskCase{"WriteLimit", "File too large"}),
                         [](const auto& info) { return std::string(info.param.name); });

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
