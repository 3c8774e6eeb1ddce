#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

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
