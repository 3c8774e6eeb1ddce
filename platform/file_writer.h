// Writing a file whole: the old file stays as it was until the new content is
// whole and synced, then the new file takes its place in one step.
#pragma once

#include <string>

namespace pf::files {

// Throws IOException when a write to the path could not replace a regular
// file or make a new one: the path, with its symbolic links followed, names
// something else ("it is a folder", or a device, a FIFO: "it is not a regular
// file"), an existing file there is read-only, or the folder it would be made
// in is missing ("there is no such folder") or cannot be written ("its folder
// cannot be written").
void checkReplaceable(const std::string& path);

// Writes the bytes to a new file in the target's folder that no one else can
// read while the bytes go in, then gives it the mode it is to have and puts it
// in place of the target; the old file stays whole on failure.
//
// What a write cut short leaves depends on the way it went. The usual way
// writes into a file that has no name until it is whole and synced, so even a
// kill leaves nothing behind. A file system without unnamed files (or a system
// without /proc) gets a hidden temporary ".brindlemark-XXXXXXXX" in the
// target's folder instead: removed on a failure, but a kill leaves it there,
// holding part or all of the new content. It is readable by its owner alone
// (0600) while the bytes are written and synced; only then, just before it
// takes the target's name, does it get its final mode.
//
// A symbolic link is followed: the file it names is replaced, and the link
// stays; so are the other hard links of a replaced file, which keep the old
// content. A replaced file keeps its permission bits, its owner and group as
// far as this user may set them, and its extended attributes but our codes and
// those that belong to the old content (capabilities, integrity hashes). A new
// file gets the mode any new file would: the umask or the folder's default ACL
// decide on the usual way; on the hidden-name way it gets 0666 less the umask
// (a default ACL is not applied there). Only a regular file is ever replaced
// (see checkReplaceable).
// Throws IOException naming the file and the system's reason.
void writeAtomically(const std::string& path, const std::string& bytes);

// For tests: true makes writeAtomically write as it does where the file system
// has no unnamed files, through a hidden temporary name; false is the usual way.
void writeThroughNamedTemporaryForTests(bool on);

}  // namespace pf::files
