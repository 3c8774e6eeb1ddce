#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <utility>

#include <QDir>
#include <QFileInfo>

#include "platform/errors.h"
#include "platform/internal.h"

namespace pf {

using detail::qs;
using detail::ss;

namespace {

std::map<std::string, FileType>& fileTypes() {
  static std::map<std::string, FileType> types;
  return types;
}

[[noreturn]] void fail(const char* verb, const std::string& path, const std::string& why) {
  throw IOException(std::string(verb) + " \"" + path + "\": " + why);
}

std::optional<std::string> attribute(const std::string& path, const char* name) {
  char buf[256];
  const ssize_t n = ::getxattr(path.c_str(), name, buf, sizeof buf);
  if (n < 0) return std::nullopt;
  return std::string(buf, size_t(n));
}

}  // namespace

void registerFileType(const FileType& type) { fileTypes()[type.name] = type; }

const FileType* findFileType(const std::string& name) {
  auto it = fileTypes().find(name);
  return it == fileTypes().end() ? nullptr : &it->second;
}

void clearFileTypes() { fileTypes().clear(); }

namespace files {

namespace {

// A descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string reason(int error) {
  return error == ENOENT ? "there is no such file" : std::strerror(error);
}

// The path opened for reading, and what the descriptor turned out to be.
// O_NONBLOCK: opening a FIFO or a device must not wait for its other end.
struct Opened {
  Descriptor fd;
  int error = 0;  // errno of a failed open or fstat
  struct stat st {};
  explicit Opened(const std::string& path)
      : fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
    if (fd.get() < 0) {
      error = errno;
      // A socket, or a device with no driver behind it, cannot even be opened:
      // say what it is rather than the open's own words (ENXIO, ENODEV).
      struct stat named {};
      if (error != ENOENT && error != EACCES && ::stat(path.c_str(), &named) == 0 &&
          !S_ISREG(named.st_mode)) {
        error = 0;
        st = named;
      }
    } else if (::fstat(fd.get(), &st) != 0) {
      error = errno;
    }
  }
  bool regular() const { return error == 0 && S_ISREG(st.st_mode); }
};

// Up to n bytes from `offset`, about `expected` of them; false with errno set
// when a read fails. The file may have grown since it was measured: reading
// goes on to its end.
bool readFrom(int fd, int64_t offset, int64_t n, int64_t expected, std::string& out) {
  int64_t step = std::max<int64_t>(expected + 1, 4096);
  out.clear();
  while (int64_t(out.size()) < n) {
    const size_t have = out.size();
    const int64_t want = std::min(n - int64_t(have), step);
    out.resize(have + size_t(want));
    const ssize_t got = ::pread(fd, out.data() + have, size_t(want), off_t(offset + int64_t(have)));
    if (got < 0 && errno == EINTR) {
      out.resize(have);
      continue;
    }
    if (got < 0) return false;
    out.resize(have + size_t(got));
    if (got == 0) break;
    // Short of what was asked: the end is near, so look for more in a small step.
    step = got < want ? 4096 : std::min(step * 2, n);
  }
  return true;
}

std::string tooLarge(int64_t maxBytes) {
  return "it is larger than " + std::to_string(maxBytes) + " bytes";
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
    if (hops == 40) fail("Cannot write", path, std::strerror(ELOOP));
    std::string link(size_t(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
    if (n < 0) fail("Cannot write", path, std::strerror(errno));
    link.resize(size_t(n));
    p = link.starts_with('/') ? link : join(parentOf(p), link);
  }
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
// again unless it was renamed into place.
class NewFile {
 public:
  NewFile(const std::string& folder, const std::string& shownPath)
      : folder_(folder), shown_(shownPath) {
    // 0666 as for any new file: the umask decides, as it would have for the target.
    if (!namedTemporaryOnly) {
      fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd_ >= 0 && linkable()) return;
      if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        fail("Cannot write", shown_, std::strerror(errno));
      if (fd_ >= 0) ::close(fd_);
    }
    unnamed_ = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = hiddenName(folder);
      fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd_ >= 0) return;
      if (errno != EEXIST) break;
    }
    const int error = errno;
    name_.clear();
    fail("Cannot write", shown_, std::strerror(error));
  }
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int fd() const { return fd_; }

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
        if (attempt == 100) fail("Cannot write", shown_, std::strerror(EEXIST));
      name_ = hidden;
    } else if (::close(std::exchange(fd_, -1)) != 0) {
      fail("Cannot write", shown_, std::strerror(errno));
    }
    if (::rename(name_.c_str(), target.c_str()) != 0)
      fail("Cannot write", shown_, std::strerror(errno));
    name_.clear();
  }

 private:
  std::string proc() const { return "/proc/self/fd/" + std::to_string(fd_); }
  // An unnamed file can be named only through /proc, which a sandbox may lack.
  bool linkable() const {
    struct stat st {};
    return ::lstat(proc().c_str(), &st) == 0;
  }
  // False when something has that name already.
  bool linkAs(const std::string& name) const {
    if (::linkat(AT_FDCWD, proc().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) fail("Cannot write", shown_, std::strerror(errno));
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
std::optional<std::string> filled(Call call) {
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

// The old file's extended attributes, on the new one. Our codes are left
// out: the caller writes its own (a PDF written over an EPS document is no
// EPS document). So are file capabilities: they were granted to the old
// content, and the system itself drops them when a file is written. One this
// user or this file system cannot set is left out too.
void copyAttributes(const std::string& from, int fd) {
  const char* path = from.c_str();
  const auto names = filled([&](char* buf, size_t n) { return ::listxattr(path, buf, n); });
  if (!names) return;
  for (size_t at = 0; at < names->size(); at += std::strlen(names->c_str() + at) + 1) {
    const char* name = names->c_str() + at;
    if (!std::strcmp(name, kTypeAttribute) || !std::strcmp(name, kCreatorAttribute) ||
        !std::strcmp(name, "security.capability"))
      continue;
    const auto value = filled([&](char* buf, size_t n) { return ::getxattr(path, name, buf, n); });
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

// What stands at the write target; nothing when there is nothing yet. Any
// other failure (a name too long, a folder that is a file) would stop the
// write too: it stops it here, before the bytes are written for nothing.
std::optional<struct stat> existing(const std::string& target, const std::string& path) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st;
  if (errno != ENOENT) fail("Cannot write", path, std::strerror(errno));
  return std::nullopt;
}

void refuseAnythingButAFile(const std::string& path, const std::optional<struct stat>& st) {
  if (st && !S_ISREG(st->st_mode)) fail("Cannot write", path, "it is not a regular file");
}

struct WriteTarget {
  std::string path;
  std::optional<struct stat> old;  // the file it replaces
};

WriteTarget checkedTarget(const std::string& path) {
  WriteTarget t{writeTarget(path), std::nullopt};
  t.old = existing(t.path, path);
  refuseAnythingButAFile(path, t.old);
  if (t.old && ::access(t.path.c_str(), W_OK) != 0)
    fail("Cannot write", path, std::strerror(errno));
  return t;
}

}  // namespace

std::string readAll(const std::string& path, int64_t maxBytes) {
  const Opened f(path);
  if (f.error) fail("Cannot open", path, reason(f.error));
  if (!f.regular()) fail("Cannot open", path, "it is not a regular file");
  if (f.st.st_size > maxBytes) fail("Cannot open", path, tooLarge(maxBytes));
  // The size may change between the check and the read: read no more than allowed.
  std::string bytes;
  bytes.reserve(size_t(std::min<int64_t>(f.st.st_size, maxBytes) + 1));
  if (!readFrom(f.fd.get(), 0, maxBytes + 1, f.st.st_size, bytes))
    fail("Cannot read", path, std::strerror(errno));
  if (int64_t(bytes.size()) > maxBytes) fail("Cannot open", path, tooLarge(maxBytes));
  return bytes;
}

std::string readPrefix(const std::string& path, int64_t n) { return readAt(path, 0, n); }

std::string readAt(const std::string& path, int64_t offset, int64_t n) {
  if (n <= 0 || offset < 0) return {};
  const Opened f(path);
  if (!f.regular() || offset >= f.st.st_size) return {};
  std::string bytes;
  if (!readFrom(f.fd.get(), offset, n, f.st.st_size - offset, bytes)) return {};
  return bytes;
}

void checkReplaceable(const std::string& path) { checkedTarget(path); }

void writeAtomically(const std::string& path, const std::string& bytes) {
  const auto [target, old] = checkedTarget(path);
  const std::string folder = parentOf(target);
  NewFile file(folder, path);
  const auto check = [&path](int error) {
    if (error) fail("Cannot write", path, std::strerror(error));
  };
  check(writeAll(file.fd(), bytes));
  // After the bytes: a write by anyone but root clears the set-ID bits the file carries.
  if (old) check(carryOver(file.fd(), target, *old));
  check(::fsync(file.fd()) != 0 ? errno : 0);
  // Writing takes a while: whatever was swapped in meanwhile is not replaced either.
  refuseAnythingButAFile(path, existing(target, path));
  file.place(target, old.has_value());
  syncFolder(folder);
}

void writeThroughNamedTemporaryForTests(bool on) { namedTemporaryOnly = on; }

bool exists(const std::string& path) { return QFileInfo::exists(qs(path)); }
bool isRegularFile(const std::string& path) { return QFileInfo(qs(path)).isFile(); }

std::vector<std::string> list(const std::string& folder) {
  const QDir dir(qs(folder));
  if (!dir.exists()) return {};
  std::vector<std::string> names;
  for (const QString& n :
       dir.entryList(QDir::Hidden | QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                     QDir::Unsorted))
    names.push_back(ss(n));
  // Byte order of the names: the same on every machine, whatever the locale.
  std::sort(names.begin(), names.end());
  return names;
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string fileName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::optional<std::string> typeCode(const std::string& path) {
  return attribute(path, kTypeAttribute);
}
std::optional<std::string> creatorCode(const std::string& path) {
  return attribute(path, kCreatorAttribute);
}

bool setCodes(const std::string& path, const std::string& type, const std::string& creator) {
  return ::setxattr(path.c_str(), kTypeAttribute, type.data(), type.size(), 0) == 0 &&
         ::setxattr(path.c_str(), kCreatorAttribute, creator.data(), creator.size(), 0) == 0;
}

}  // namespace files
}  // namespace pf
