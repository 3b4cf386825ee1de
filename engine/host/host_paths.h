// Host paths (UTF-8) under the file routines and the whole-file reads and
// writes: opening without ever blocking, and replacing a file whole or not
// at all.
#pragma once

#include <string>

namespace orv {

// Opens path with the open flags given, without blocking, and keeps only
// what cannot hold the program for ever: a regular file, or for writing a
// character device (a terminal, /dev/null). A pipe with no writer would
// block the open of a reader, one with no reader every write, and neither
// Esc nor the end of input reaches a program stuck there. The descriptor
// (blocking again) or -1.
int OpenNonBlocking(const std::string& path, int flags);

// A file replaced whole or not at all: the new bytes go to a temporary file
// in the same folder, which takes the file's name only once every byte is on
// the disk. Until then, and whenever anything fails, the old file stays as
// it was and the temporary file is removed.
struct Replacement {
    int fd = -1;
    std::string temp;    // the temporary file beside the target
    std::string target;  // the file replaced: a symbolic link's target
};

// Opens the temporary file for path, with the owner, group and permissions
// of the file it replaces (a new file's otherwise), after removing what a
// killed save of the same file left. A symbolic link stays a link: the file
// it leads to is replaced. False, and nothing touched, when path names
// something other than a regular file (a folder, a pipe, a device: nothing
// may be renamed over those), a file this user could not write where it is,
// or a link that leads nowhere, or when its folder takes no new file.
bool BeginReplacement(const std::string& path, Replacement& r);
// Puts the temporary file on the disk and renames it over the target; false
// (the temporary file removed) when the disk refused any of it.
bool FinishReplacement(Replacement& r);
// Closes and removes the temporary file: the old file stays.
void AbandonReplacement(Replacement& r);

}  // namespace orv
