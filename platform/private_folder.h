// A private folder of the program's own in the temporary folder (TMPDIR), for
// the files that a conversion or a print to a file makes on the way: named
// "brindlemark-<kind>-XXXXXX", readable and writable by this user alone, and
// removed with everything in it when the object goes, or when the program
// exits without unwinding (Qt ends the program with exit() when the window
// system goes away). A program killed outright cannot remove its folders; the
// next start does (removeFoldersOfEndedRuns).
//
// While the folder lives, its own descriptor holds an flock(2) lock on it. The
// kernel drops the lock when the process ends, however it ends, so a lock that
// can be taken tells a folder of an ended run from one that a running instance
// uses, in this PID namespace or another, and without a lock file that could
// itself be left behind. The descriptor is not inherited by the programs that
// the program starts.
#pragma once

#include <cstdint>

#include <QString>

namespace pf {

class PrivateFolder {
 public:
  enum class Kind { Export, Print };

  // Makes the folder; on failure isValid() is false and errorString() says why.
  explicit PrivateFolder(Kind kind);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool isValid() const { return id_ != 0; }
  QString errorString() const { return error_; }
  QString path() const { return path_; }
  QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }

 private:
  uint64_t id_ = 0;  // the folder's entry among the live ones; 0 when none was made
  QString path_;
  QString error_;
};

// Removes, from the temporary folder, the private folders that runs of this
// program killed outright left: only real folders (no symbolic link is ever
// followed) of the program's own naming, owned by this user, and not locked
// by a running instance. Nothing is reported: what cannot be removed stays.
void removeFoldersOfEndedRuns();

}  // namespace pf
