// The program's private folders in TMPDIR: the user's alone, and gone with
// everything in them when the object goes or the process exits.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/private_folder.h"
#include "tests/fixtures/private_tmpdir.h"
#include "tests/fixtures/scoped_umask.h"

namespace {

namespace fs = std::filesystem;
using pf::PrivateFolder;

class PrivateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
  fs::path tmpPath() const { return tmp.path().toStdString(); }

  testtools::PrivateTmpDir tmp;
};

// Whatever the umask, the folder is the user's alone; what it holds goes with
// it, and nothing that a link in it names.
TEST_F(PrivateFolderTest, IsTheUsersAloneAndGoesWithWhatItHolds) {
  const fs::path others = tmpPath() / "others";
  fs::create_directory(others);
  std::ofstream(others / "theirs") << "kept";

  std::optional<PrivateFolder> folder;
  {
    const testtools::ScopedUmask closed(0277);
    folder.emplace(PrivateFolder::Kind::Print);
  }
  ASSERT_TRUE(folder->isValid()) << folder->errorString().toStdString();
  const fs::path made = folder->path().toStdString();
  EXPECT_EQ(made.parent_path(), tmpPath());
  EXPECT_TRUE(
      std::regex_match(made.filename().string(), std::regex("brindlemark-print-[A-Za-z0-9]{6}")))
      << made;
  struct stat st {};
  ASSERT_EQ(::lstat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  std::ofstream(folder->filePath("page.pdf").toStdString()) << "%PDF-";
  fs::create_directory(made / "inner");
  std::ofstream(made / "inner" / "more") << "x";
  fs::create_directory_symlink(others, made / "others");
  folder.reset();

  EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
  EXPECT_TRUE(fs::exists(others / "theirs"));
}

// The folder's path once a child has made it and exited; empty when the child
// did not report one.
std::string madeByAChildThatExits() {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    const PrivateFolder folder(PrivateFolder::Kind::Export);
    const std::string path = folder.path().toStdString() + "\n";
    if (!folder.isValid() || ::write(pipe[1], path.data(), path.size()) != ssize_t(path.size()))
      ::_exit(2);
    // As Qt leaves the program when the window system goes: no destructor on
    // the stack runs.
    std::exit(1);
  }
  ::close(pipe[1]);
  std::string path;
  char c;
  while (::read(pipe[0], &c, 1) == 1 && c != '\n') path += c;
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 1 ? path : std::string();
}

TEST_F(PrivateFolderTest, AnExitThatUnwindsNothingRemovesIt) {
  const std::string path = madeByAChildThatExits();
  ASSERT_FALSE(path.empty());
  EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
}

// A child forked from the program that exits leaves the program's folders.
TEST_F(PrivateFolderTest, AForkedChildsExitLeavesItsParentsFolder) {
  const PrivateFolder folder(PrivateFolder::Kind::Export);
  ASSERT_TRUE(folder.isValid());
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) std::exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_TRUE(fs::is_directory(folder.path().toStdString()));
}

}  // namespace
