#include "platform/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "platform/errors.h"
#include "platform/files.h"

namespace pf::files {

namespace {

[[noreturn]] void cannotWrite(const std::string& path, const std::string& why) {
  throw IOException("Cannot write \"" + path + "\": " + why);
}

// Why a file could not be made in a folder, in the words of what the user sees.
std::string whyNotMade(int error) {
  switch (error) {
    case ENOENT:
      return "there is no such folder";
    case EACCES:
    case EPERM:
      return "its folder cannot be written";
    default:
      return std::strerror(error);
  }
}

std::string parentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a write to `path` lands: the path with the symbolic links of its last
// component followed, as writing through the link would. A link to nowhere
// leads to the file it names, which the write then makes.
std::string writeTarget(const std::string& path) {
  std::string p = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    if (hops == 40) cannotWrite(path, std::strerror(ELOOP));
    std::string link(size_t(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
    if (n < 0) cannotWrite(path, std::strerror(errno));
    link.resize(size_t(n));
    p = link.starts_with('/') ? link : join(parentOf(p), link);
  }
}

// The umask as the program started with it. Reading the umask means setting it
// (umask() returns the old one), which a file made by another thread meanwhile
// would get; before main() no other thread runs.
const mode_t kUmaskAtStart = [] {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}();

// The umask now, read without changing it: Linux shows it in /proc; without
// /proc, the one the program started with.
mode_t currentUmask() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kUmaskAtStart;
  char buf[4096];
  size_t have = 0;
  for (ssize_t n; have < sizeof buf - 1 && (n = ::read(fd, buf + have, sizeof buf - 1 - have));) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    have += size_t(n);
  }
  ::close(fd);
  buf[have] = '\0';
  const char* line = std::strstr(buf, "\nUmask:");
  if (!line) return kUmaskAtStart;
  char* end = nullptr;
  const long mask = std::strtol(line + 7, &end, 8);
  return end == line + 7 || mask < 0 || mask > 0777 ? kUmaskAtStart : mode_t(mask);
}

// Tests set this to run, on any file system, what one without O_TMPFILE gets.
std::atomic<bool> namedTemporaryOnly{false};

// A hidden name of fixed length in `folder`: a name derived from the target's
// would be too long for the longest names the file system allows.
std::string hiddenName(const std::string& folder) {
  static thread_local std::mt19937 random{std::random_device{}()};
  char name[32];
  std::snprintf(name, sizeof name, ".brindlemark-%08x", unsigned(random()));
  return join(folder, name);
}

// The new content while it is written and until it stands at the target.
// Where the file system allows, the file has no name at all until it is whole
// and synced, so a write cut short, even by a kill, leaves nothing behind.
// Elsewhere it is written under a hidden name in the target's folder, removed
// again unless it was renamed into place; only a kill leaves it. A hidden
// name is made readable and writable by its owner alone, since what stands
// beside a private document must not show its content to others, not even for
// a moment; it gets its final mode only after the bytes. An unnamed file can be
// reached by no one else, so a new one is made as any new file is, and the
// umask or the folder's default ACL give it its mode, as they would have given
// the target's; one that replaces a file gets the old file's mode later.
class NewFile {
 public:
  NewFile(const std::string& folder, const std::string& shownPath, bool replacing)
      : folder_(folder), shown_(shownPath) {
    if (!namedTemporaryOnly) {
      fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, replacing ? 0600 : 0666);
      if (fd_ >= 0 && linkable()) return;
      if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        cannotWrite(shown_, whyNotMade(errno));
      if (fd_ >= 0) ::close(fd_);
    }
    unnamed_ = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = hiddenName(folder);
      fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
      if (fd_ >= 0) return;
      if (errno != EEXIST) break;
    }
    const int error = errno;
    name_.clear();
    cannotWrite(shown_, whyNotMade(error));
  }
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int fd() const { return fd_; }
  // A new file made under a hidden name still has the owner-only mode it was made with.
  bool needsNewFileMode() const { return !unnamed_; }

  // Puts the whole, synced file at `target`, over the file there if any.
  void place(const std::string& target, bool replacing) {
    // Where nothing stood, the file takes the target's name at once; a file
    // that has taken it meanwhile is replaced as any other.
    if (unnamed_ && !replacing && linkAs(target)) return;
    // POSIX has no call that links a file over an existing name, so an unnamed
    // file is linked to a hidden name and renamed over the target: even that
    // first name comes only once the file is whole and synced.
    if (unnamed_) {
      std::string hidden;
      for (int attempt = 0; !linkAs(hidden = hiddenName(folder_)); ++attempt)
        if (attempt == 100) cannotWrite(shown_, std::strerror(EEXIST));
      name_ = hidden;
    } else if (::close(std::exchange(fd_, -1)) != 0) {
      cannotWrite(shown_, std::strerror(errno));
    }
    if (::rename(name_.c_str(), target.c_str()) != 0) cannotWrite(shown_, std::strerror(errno));
    name_.clear();
  }

 private:
  // The descriptor's entry in /proc, the only way to give an unnamed file a name.
  std::string nameInProc() const { return "/proc/self/fd/" + std::to_string(fd_); }
  // A sandbox may lack /proc.
  bool linkable() const {
    struct stat st {};
    return ::lstat(nameInProc().c_str(), &st) == 0;
  }
  // False when something has that name already.
  bool linkAs(const std::string& name) const {
    if (::linkat(AT_FDCWD, nameInProc().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) cannotWrite(shown_, std::strerror(errno));
    return false;
  }

  std::string folder_, shown_;
  int fd_ = -1;
  bool unnamed_ = true;
  std::string name_;  // the hidden name, while there is one to remove
};

// The whole answer of a call that fills a buffer whose size it tells first;
// the answer may grow between the two calls, hence the retries.
template <class Call>
std::optional<std::string> wholeAnswerOf(Call call) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string buf(size_t(size), '\0');
    const ssize_t n = call(buf.data(), buf.size());
    if (n >= 0) return buf.substr(0, size_t(n));
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

// Attributes that belong to the old content and not to the file: file
// capabilities were granted to that program, and the integrity hash and
// signature (IMA, EVM) were made of those bytes. The system itself drops a
// capability when a file is written.
bool belongsToTheOldContent(std::string_view name) {
  return name == "security.capability" || name == "security.ima" || name == "security.evm";
}

// The old file's extended attributes, on the new one. Our codes are left
// out: the caller writes its own (a PDF written over an EPS document is no
// EPS document). So is what belongs to the old content alone, and any
// attribute this user or this file system cannot set.
void copyAttributes(const std::string& from, int fd) {
  const char* path = from.c_str();
  const auto names = wholeAnswerOf([&](char* buf, size_t n) { return ::listxattr(path, buf, n); });
  if (!names) return;
  for (size_t at = 0; at < names->size(); at += std::strlen(names->c_str() + at) + 1) {
    const char* name = names->c_str() + at;
    if (!std::strcmp(name, kTypeAttribute) || !std::strcmp(name, kCreatorAttribute) ||
        belongsToTheOldContent(name))
      continue;
    const auto value =
        wholeAnswerOf([&](char* buf, size_t n) { return ::getxattr(path, name, buf, n); });
    if (value) ::fsetxattr(fd, name, value->data(), value->size(), 0);
  }
}

// What the replaced file had that a new one would not: its owner and group,
// as far as this user may give them (root any, a user a group of their own),
// its extended attributes, and its permission bits, set last because a change
// of owner clears the set-user-ID and set-group-ID bits. A set-ID bit grants
// the rights of the owner or group it goes with, so it is not carried to a
// file whose owner or group could not be kept. Errno, or 0.
int carryOver(int fd, const std::string& from, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno == EPERM)
    ::fchown(fd, uid_t(-1), old.st_gid);
  if (::fstat(fd, &now) != 0) return errno;
  copyAttributes(from, fd);
  mode_t mode = old.st_mode & 07777;
  if (now.st_uid != old.st_uid) mode &= ~mode_t(S_ISUID);
  if (now.st_gid != old.st_gid) mode &= ~mode_t(S_ISGID);
  return ::fchmod(fd, mode) != 0 ? errno : 0;
}

// The folder's new entry is its own data: without this, a crash soon after
// could lose the name, and the file with it.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Unbuffered, so that the call that fails is the one that says why.
int writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += size_t(n);
  }
  return 0;
}

int synced(int fd) { return ::fsync(fd) != 0 ? errno : 0; }

// The mode any new file gets.
int giveNewFileMode(int fd) { return ::fchmod(fd, 0666 & ~currentUmask()) != 0 ? errno : 0; }

// What stands at the write target; nothing when there is nothing yet. Any
// other failure (a name too long, a folder that is a file) would stop the
// write too: it stops it here, before the bytes are written for nothing.
std::optional<struct stat> existing(const std::string& target, const std::string& path) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st;
  if (errno != ENOENT) cannotWrite(path, std::strerror(errno));
  return std::nullopt;
}

void refuseAnythingButAFile(const std::string& path, const std::optional<struct stat>& st) {
  if (!st || S_ISREG(st->st_mode)) return;
  cannotWrite(path, S_ISDIR(st->st_mode) ? "it is a folder" : "it is not a regular file");
}

struct WriteTarget {
  std::string path;
  std::optional<struct stat> old;  // the file it replaces
};

// Replacing a file, as making one, makes a new file in its folder: a file of
// one's own in a folder one cannot write cannot be replaced, and the message
// says that it is the folder.
WriteTarget checkedTarget(const std::string& path) {
  WriteTarget t{writeTarget(path), std::nullopt};
  t.old = existing(t.path, path);
  refuseAnythingButAFile(path, t.old);
  if (t.old && ::access(t.path.c_str(), W_OK) != 0) cannotWrite(path, std::strerror(errno));
  if (::access(parentOf(t.path).c_str(), W_OK | X_OK) != 0) cannotWrite(path, whyNotMade(errno));
  return t;
}

}  // namespace

void checkReplaceable(const std::string& path) { checkedTarget(path); }

void writeAtomically(const std::string& path, const std::string& bytes) {
  const auto [target, old] = checkedTarget(path);
  const std::string folder = parentOf(target);
  NewFile file(folder, path, old.has_value());
  const auto check = [&path](int error) {
    if (error) cannotWrite(path, std::strerror(error));
  };
  check(writeAll(file.fd(), bytes));
  check(synced(file.fd()));
  // Only now does the file get what it is to have: its mode after the bytes,
  // since a write by anyone but root clears the set-ID bits a file carries;
  // and all of it after the sync, the slow part, during which a kill leaves
  // the file behind on the named way. The second sync makes the mode and the
  // owner as lasting as the name the file then takes.
  if (old)
    check(carryOver(file.fd(), target, *old));
  else if (file.needsNewFileMode())
    check(giveNewFileMode(file.fd()));
  check(synced(file.fd()));
  // Writing takes a while: whatever was swapped in meanwhile is not replaced either.
  refuseAnythingButAFile(path, existing(target, path));
  file.place(target, old.has_value());
  syncFolder(folder);
}

void writeThroughNamedTemporaryForTests(bool on) { namedTemporaryOnly = on; }

}  // namespace pf::files
