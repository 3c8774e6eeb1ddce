#include "platform/files.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

std::string readAll(const std::string& path, int64_t maxBytes) {
  const QFileInfo info(qs(path));
  if (!info.exists()) fail("Cannot open", path, "there is no such file");
  if (!info.isFile()) fail("Cannot open", path, "it is not a regular file");
  if (info.size() > maxBytes)
    fail("Cannot open", path, "it is larger than " + std::to_string(maxBytes) + " bytes");
  QFile f(qs(path));
  if (!f.open(QIODevice::ReadOnly)) fail("Cannot open", path, ss(f.errorString()));
  // The size may change between the check and the read: read no more than allowed.
  const QByteArray bytes = f.read(maxBytes + 1);
  if (f.error() != QFileDevice::NoError) fail("Cannot read", path, ss(f.errorString()));
  if (bytes.size() > maxBytes)
    fail("Cannot open", path, "it is larger than " + std::to_string(maxBytes) + " bytes");
  return bytes.toStdString();
}

std::string readPrefix(const std::string& path, int64_t n) {
  if (n <= 0 || !isRegularFile(path)) return {};
  QFile f(qs(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.read(n).toStdString();
}

std::string readAt(const std::string& path, int64_t offset, int64_t n) {
  if (n <= 0 || offset < 0 || !isRegularFile(path)) return {};
  QFile f(qs(path));
  if (!f.open(QIODevice::ReadOnly) || offset >= f.size() || !f.seek(offset)) return {};
  return f.read(n).toStdString();
}

void writeAtomically(const std::string& path, const std::string& bytes) {
  QSaveFile f(qs(path));
  if (!f.open(QIODevice::WriteOnly)) fail("Cannot write", path, ss(f.errorString()));
  if (f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
    const std::string why = ss(f.errorString());
    f.cancelWriting();
    fail("Cannot write", path, why);
  }
  if (!f.commit()) fail("Cannot write", path, ss(f.errorString()));
}

bool exists(const std::string& path) { return QFileInfo::exists(qs(path)); }
bool isFolder(const std::string& path) { return QFileInfo(qs(path)).isDir(); }
bool isRegularFile(const std::string& path) { return QFileInfo(qs(path)).isFile(); }

std::vector<std::string> list(const std::string& folder) {
  const QDir dir(qs(folder));
  if (!dir.exists()) return {};
  std::vector<std::string> names;
  for (const QString& n :
       dir.entryList(QDir::Hidden | QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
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

void remove(const std::string& path) {
  const QFileInfo info(qs(path));
  if (!info.exists() && !info.isSymLink()) return;
  const bool ok = info.isDir() && !info.isSymLink() ? QDir().rmdir(qs(path)) : QFile::remove(qs(path));
  if (!ok) fail("Cannot delete", path, std::strerror(errno));
}

void rename(const std::string& from, const std::string& to) {
  // POSIX rename replaces a file at the new path, as the program expects.
  if (std::rename(from.c_str(), to.c_str()) != 0)
    fail("Cannot rename", from, std::string(std::strerror(errno)) + " (to \"" + to + "\")");
}

std::optional<std::string> typeCode(const std::string& path) { return attribute(path, kTypeAttribute); }
std::optional<std::string> creatorCode(const std::string& path) { return attribute(path, kCreatorAttribute); }

bool setCodes(const std::string& path, const std::string& type, const std::string& creator) {
  return ::setxattr(path.c_str(), kTypeAttribute, type.data(), type.size(), 0) == 0 &&
         ::setxattr(path.c_str(), kCreatorAttribute, creator.data(), creator.size(), 0) == 0;
}

}  // namespace files
}  // namespace pf
