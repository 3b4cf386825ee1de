// Source files: finding a module's file on the host (a small cache of where
// each file was found, the loaded object's folder, VQSRC or the -SD text),
// reading it line by line through a line index of every 20th line, the ring
// of lines shown in the code area, and the path routines of the load and
// file commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Output modes of ShowSourceLine.
inline constexpr uint16_t kSourceListing = 0;
inline constexpr uint16_t kSourceCodeView = 1;
inline constexpr uint16_t kSourceToBuffer = 2;
inline constexpr uint16_t kSourceToBufferCached = 3;

// Opens the source file by the search rules; a handle or -1.
int OpenSourceFile(std::string_view name);
// Opens name in the directories listed by an environment variable; fills
// cache entry cacheEntry (-1 none) with the outcome.
int SearchPathOpen(std::string_view name, std::string_view variable, int cacheEntry);

std::optional<std::string> GetEnvValue(std::string_view variable);
void SearchPathStart(std::string_view variable);
// The next directory of the list ('\' appended) in buffer; false when the
// list is used up.
bool SearchPathNext(std::string& buffer);

// Produces line n (1-based) of the file in the output mode in force
// (Loader().SourceOutputMode); 1 when produced, 0 at or past the end.
int ShowSourceLine(std::string_view file, int n);
// The same as a listing line from column 0, whatever mode is in force.
int ShowListingSourceLine(std::string_view file, int n);
// The text of the last line read (modes 2 and 3).
const std::string& SourceLineText();

int SourceReadChar();
void SourceReaderRewind();
void CloseSourceFiles();

void SourceCacheCheckFile(std::string_view shownFile);
void SourceCachePut(uint32_t n, std::string_view text);
// The cached text of line n, or nullptr outside the cached range.
const std::string* SourceCacheLine(uint32_t n);

void PrintLineNumber(int n, int attribute);
// A relative name gets PathDirectory in front; 1 when it did.
int PrefixPathDirectory(std::string& name);
void SetPathDirectory(std::string_view directory);
// Load mode of the command keyword in front of the scan position.
uint16_t LoadModeOfKeyword();

// True when the name is a regular file the host can open (never a pipe,
// a device or a folder).
bool IsRegularSourceFile(std::string_view name);

}  // namespace orv
