// Files as the program uses them: read whole, listed, and carrying a
// four-character type and creator code, which Linux keeps in user extended
// attributes. Writing a file whole is file_writer.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pf {

struct FileType {
  std::string name;        // the type's name, as the program names it
  std::string extensions;  // ".eps", or empty
  std::string macType;     // four characters
  std::string macCreator;  // four characters
};

// Registers a type under its name (replacing one of that name), where findFileType finds it.
void registerFileType(const FileType& type);
const FileType* findFileType(const std::string& name);
void clearFileTypes();

namespace files {

inline constexpr int64_t kMaxReadBytes = 64ll << 20;

// Reading opens the path once, without waiting (a FIFO or a device would
// otherwise hold the open), and decides on what it opened, so a file swapped
// for something else between a check and the open is never read.
//
// Throws IOException naming the file and the reason: not a regular file,
// larger than maxBytes, unreadable.
std::string readAll(const std::string& path, int64_t maxBytes = kMaxReadBytes);
// At most n bytes from the start of a regular file; empty when it is not one.
std::string readPrefix(const std::string& path, int64_t n);
// At most n bytes from `offset` on, of a regular file; empty when it is not
// one or when the offset lies at or past its end.
std::string readAt(const std::string& path, int64_t offset, int64_t n);

bool exists(const std::string& path);
bool isRegularFile(const std::string& path);
// Names of the entries of a folder, hidden ones included, sorted by name; empty when none.
std::vector<std::string> list(const std::string& folder);
std::string join(const std::string& folder, const std::string& name);
std::string fileName(const std::string& path);

// Type and creator codes, kept in these user extended attributes. Reading
// gives nothing when the file carries none.
inline constexpr const char* kTypeAttribute = "user.brindlemark.type";
inline constexpr const char* kCreatorAttribute = "user.brindlemark.creator";
std::optional<std::string> typeCode(const std::string& path);
std::optional<std::string> creatorCode(const std::string& path);
// False when the file system cannot store them.
bool setCodes(const std::string& path, const std::string& type, const std::string& creator);

}  // namespace files
}  // namespace pf
