#include "platform/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

namespace pf {

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

const char* const kKinds[] = {"export", "print"};

std::string prefixOf(PrivateFolder::Kind kind) {
  return std::string("brindlemark-") + kKinds[int(kind)] + "-";
}

// The name mkdtemp gives for one of the prefixes: six letters or digits after it.
bool ofOurNaming(const std::string& name) {
  for (const char* kind : kKinds) {
    const std::string prefix = std::string("brindlemark-") + kind + "-";
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    bool random = true;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
      const char c = name[i];
      random =
          random && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    }
    if (random) return true;
  }
  return false;
}

std::string temporaryFolder() { return QFile::encodeName(QDir::tempPath()).toStdString(); }

std::vector<std::string> namesIn(int folder) {
  std::vector<std::string> names;
  const int own = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* d = own >= 0 ? ::fdopendir(own) : nullptr;
  if (!d) {
    if (own >= 0) ::close(own);
    return names;
  }
  ::rewinddir(d);  // the copy shares its position with the original
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

// Deeper than the program ever makes; a bound on the descriptors held.
constexpr int kMaxDepth = 16;

// Removes what the folder open at `folder` holds, following no link: a link
// goes as a name, a folder inside is emptied through a descriptor of its own.
void empty(int folder, int depth) {
  for (const std::string& name : namesIn(folder)) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      ::unlinkat(folder, name.c_str(), 0);
      continue;
    }
    if (depth < kMaxDepth) {
      const int inner = ::openat(folder, name.c_str(), kOpenFolder);
      if (inner >= 0) {
        empty(inner, depth + 1);
        ::close(inner);
      }
    }
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
}

// True when `name` in `parent` is, without following a link, the folder open at fd.
bool isTheOpenFolder(int parent, const char* name, int fd) {
  struct stat named {
  }, opened{};
  return ::fstatat(parent, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
         S_ISDIR(named.st_mode) && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Empties the folder open at fd and removes its name, while the caller holds
// its lock. A converter still writing into it can add a file after it was
// emptied; the folder is emptied again then.
void removeFolder(int parent, const char* name, int fd) {
  for (int pass = 0; pass < 3 && isTheOpenFolder(parent, name, fd); ++pass) {
    empty(fd, 0);
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY) return;
  }
}

struct Live {
  uint64_t id;
  int fd;  // holds the lock
  std::string path;
  pid_t owner;  // a child forked from the program that calls exit() leaves them
};

struct Registry {
  std::mutex lock;
  std::vector<Live> live;
  uint64_t next = 1;
};

// Never destroyed: a folder may go during the destruction of static objects,
// after this registry's own turn would have come.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

std::optional<Live> unregister(uint64_t id) {
  Registry& r = registry();
  const std::lock_guard hold(r.lock);
  for (auto it = r.live.begin(); it != r.live.end(); ++it) {
    if (it->id != id) continue;
    Live l = *it;
    r.live.erase(it);
    return l;
  }
  return std::nullopt;
}

void removeLive(const Live& l) {
  removeFolder(AT_FDCWD, l.path.c_str(), l.fd);
  ::close(l.fd);
}

// An exit that unwinds nothing: Qt's exit(1) when the window system goes away,
// an exit from a handler deep in a call.
void removeAllAtExit() {
  std::vector<Live> live;
  {
    Registry& r = registry();
    const std::lock_guard hold(r.lock);
    live.swap(r.live);
  }
  for (const Live& l : live)
    if (l.owner == ::getpid()) removeLive(l);
}

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

PrivateFolder::PrivateFolder(Kind kind) {
  static const bool removedAtExit = std::atexit(removeAllAtExit) == 0;
  (void)removedAtExit;
  const std::string pattern = temporaryFolder() + "/" + prefixOf(kind) + "XXXXXX";
  // A start of the program that removes the folders of ended runs at this very
  // moment may take a new folder before its lock is held; it is made again then.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string path = pattern;
    if (!::mkdtemp(path.data())) {
      error_ = reason(errno);
      return;
    }
    // mkdtemp's mode is reduced by the umask; the folder must stay usable to us.
    const int fd = ::chmod(path.c_str(), S_IRWXU) == 0 ? ::open(path.c_str(), kOpenFolder) : -1;
    if (fd < 0) {
      const int err = errno;
      if (err == ENOENT) continue;
      ::rmdir(path.c_str());
      error_ = reason(err);
      return;
    }
    // A file system without locks leaves the folder unlocked; a start passes
    // over what it cannot lock, so it stays safe from removal all the same.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (taken || !isTheOpenFolder(AT_FDCWD, path.c_str(), fd)) {
      ::close(fd);
      continue;
    }
    Registry& r = registry();
    const std::lock_guard hold(r.lock);
    id_ = r.next++;
    r.live.push_back({id_, fd, path, ::getpid()});
    path_ = QFile::decodeName(QByteArray::fromStdString(path));
    return;
  }
  error_ = QStringLiteral("no free name was found");
}

PrivateFolder::~PrivateFolder() {
  if (!isValid()) return;
  if (const std::optional<Live> l = unregister(id_)) removeLive(*l);
}

void removeFoldersOfEndedRuns() {
  const int tmp = ::open(temporaryFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tmp < 0) return;
  for (const std::string& name : namesIn(tmp)) {
    if (!ofOurNaming(name)) continue;
    struct stat st {};
    if (::fstatat(tmp, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    const int fd = ::openat(tmp, name.c_str(), kOpenFolder);
    if (fd < 0) continue;
    struct stat opened {};
    // The lock of a running instance is held; so is one this start cannot take.
    if (::fstat(fd, &opened) == 0 && opened.st_uid == ::geteuid() &&
        isTheOpenFolder(tmp, name.c_str(), fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      removeFolder(tmp, name.c_str(), fd);
    ::close(fd);
  }
  ::close(tmp);
}

}  // namespace pf
