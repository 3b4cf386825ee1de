// The engine's file routines: small integer handles, -1 on failure, never a
// message (the caller decides what to say). Names are cp932 bytes as the user
// or the debug information wrote them: '\' is a separator, and a name that
// does not exist exactly is looked for again without regard to case in its
// folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

inline constexpr int kFileModeRead = 0;
inline constexpr int kFileModeWrite = 1;
inline constexpr int kFileModeReadWrite = 2;

inline constexpr int kSeekStart = 0;
inline constexpr int kSeekCurrent = 1;
inline constexpr int kSeekEnd = 2;

// Opens an existing file: mode 0 read (others may read), 1 write, 2 read and
// write (both exclusive); other modes fail. Handle (fits 16 bits, never 0 or
// 1) or -1. Nothing is opened that could block the program for ever: only a
// regular file is read; a terminal or another character device may be
// written besides; a pipe is refused.
int FileOpen(std::string_view name, int mode);
// Creates or truncates, for reading and writing. A file that another
// handle (of this or another session) holds is refused untouched.
int FileCreate(std::string_view name);
// Output that replaces a file whole or not at all: the bytes go to a
// temporary file in the same folder, which takes the name at FileCommit once
// every byte is on the disk. Closing the handle without a commit (or a
// failed commit) removes the temporary file and leaves the old file as it
// was. A name that leads to a folder, a pipe or a device is refused.
int FileCreateReplacing(std::string_view name);
// 0 when the new file took its name, -1 when not; the handle is closed.
int FileCommit(int handle);
// Creates only when the file does not exist yet.
int FileCreateNew(std::string_view name);
// Opens for writing at the end, creating the file when needed.
int FileOpenAppend(std::string_view name);
void FileClose(int handle);
// 0 on success, -1 on failure.
int FileDelete(std::string_view name);
// Bytes read (0 at the end) or -1.
int FileRead(int handle, void* buffer, int count);
// count (0..65535) or -1.
int FileWrite(int handle, const void* buffer, int count);
// New position from the start, or -1.
int32_t FileSeek(int handle, int32_t offset, int origin);
// Puts what was written on the disk: 0, or -1 when the disk refused it.
int FileFlush(int handle);
// Renames in one step, replacing an existing file of the new name: 0 or -1.
int FileRename(std::string_view from, std::string_view to);

// A write past the process's file-size limit fails like a full disk instead
// of ending the program (the default of SIGXFSZ), so the state is still
// saved. Hosts call it once at start.
void KeepRunningPastFileSizeLimit();

// True when the name leads to an existing file (exact or case-insensitive).
bool FileExists(std::string_view name);
// True when nothing has the name yet and its folder would take a new file
// for this user; nothing is created.
bool FileCouldBeCreated(std::string_view name);
// True when the open file holds more than limit bytes: readers of outside
// files refuse a file far larger than any real one of its kind before
// reading it.
bool FileLargerThan(int handle, int64_t limit);
// The host path a name leads to: the exact one when it exists, else a
// case-insensitive match in its folder, else the converted name itself.
std::string HostFileName(std::string_view name);
// Names (cp932) of the files in folder whose names match pattern ('*' and
// '?', without regard to case), sorted. Folders are left out.
std::vector<std::string> ListDirectory(std::string_view folder, std::string_view pattern);

// Closes every open handle (session end).
void CloseAllFiles();

}  // namespace orv
