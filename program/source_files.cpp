/*
 * Finds source files and prints or hands over single lines of them by number. ShowSourceLine
 * drives the work: it opens the file through a cache of earlier path searches, moves to the line
 * with the help of an index of every 20th line, and reads the text byte by byte. The open handle,
 * the read buffer and the line reached all live in the shared LoaderState, so there is one reader
 * at a time and a call can continue where the last one stopped. Lines shown in code view are also
 * kept in a ring of slots. The functions at the end handle the path directory and the load
 * keyword.
 */
#include "program/source_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/state_file.h"
#include "engine/host/host_env.h"
#include "engine/host/host_files.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "program/loader_state.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/symbol_lookup.h"
#include "program/text_bytes.h"

namespace orv {

namespace {

// A byte of this value inside a file ends the text just as the real end of the file does.
constexpr uint8_t kEndOfText = 26;
// Bytes kept of one line; the rest is read but dropped.
constexpr size_t kLineLimit = 1023;
constexpr size_t kEnvTextLimit = 8192;

// Ignores case for ASCII letters only. Bytes from 0x80 up must match exactly, so the result does
// not depend on how the locale would fold them.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x < 0x80) x = static_cast<unsigned char>(std::toupper(x));
        if (y < 0x80) y = static_cast<unsigned char>(std::toupper(y));
        if (x != y) return false;
    }
    return true;
}

bool HasDrive(std::string_view n) { return n.size() >= 2 && n[1] == ':'; }

// Cuts behind the last slash, backslash or colon, so "c:a.c" gives "a.c".
std::string_view NamePart(std::string_view n) {
    const size_t cut = n.find_last_of("/\\:");
    return cut == std::string_view::npos ? n : n.substr(cut + 1);
}

// A debug-information file name may name a pipe or a device; opening one
// would block or read for ever, so only regular files are opened.
int OpenRegular(std::string_view name) {
    // The same -1 as for a failed open, so callers need a single test.
    if (!IsRegularSourceFile(name)) return -1;
    return FileOpen(name, kFileModeRead);
}

}  // namespace

// Asks about the translated host path. Since stat follows symbolic links, a link to a regular file
// is accepted too.
bool IsRegularSourceFile(std::string_view name) {
    const std::string path = HostFileName(name);
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void CloseSourceFiles() {
    LoaderState& ld = Loader();
    if (ld.SourceFileHandle > 0) FileClose(ld.SourceFileHandle);
    // 0 stands for no open file, so a second call does nothing.
    ld.SourceFileHandle = 0;
}

// Empties the buffer without touching the file or ReadFileOffset. Whoever moves the file must set
// that offset too; otherwise the positions kept in the line index would be wrong.
void SourceReaderRewind() {
    LoaderState& ld = Loader();
    ld.ReadPosition = 0;
    ld.ReadCount = 0;
    ld.ReadEnd = false;
}

std::optional<std::string> GetEnvValue(std::string_view variable) {
    const StartupOptions& opt = Options();
    std::string value;
    // The startup option replaces this one variable, even when the environment has it as well.
    if (opt.HasSourcePathOverride && SameName(variable, "VQSRC")) {
        value = opt.SourcePathOverride;
    } else if (!EnvironmentValue(variable, value)) {
        return std::nullopt;
    }
    if (value.size() > kEnvTextLimit - 1) value.resize(kEnvTextLimit - 1);
    return value;
}

void SearchPathStart(std::string_view variable) {
    LoaderState& ld = Loader();
    // An unset variable gives an empty text, for which SearchPathNext ends at once.
    ld.SearchPathText = GetEnvValue(variable).value_or("");
    ld.SearchPathPos = 0;
}

// Takes the next folder from the text, ended by a semicolon or by CR LF, with leading blanks
// skipped. "C:\SRC;D:" gives "C:\SRC\" and then "D:". An empty entry still returns true with an
// empty buffer, so the caller has to skip it; false means that the text is used up.
bool SearchPathNext(std::string& buffer) {
    LoaderState& ld = Loader();
    const std::string& t = ld.SearchPathText;
    size_t p = ld.SearchPathPos;
    buffer.clear();
    while (p < t.size() && t[p] == ' ') ++p;
    if (p >= t.size()) {
        ld.SearchPathPos = p;
        return false;
    }
    // An entry longer than 256 bytes is split, and its rest comes back as the next entry.
    while (p < t.size() && buffer.size() < 256) {
        if (t[p] == ';') {
            ++p;
            break;
        }
        if (t[p] == '\r' && p + 1 < t.size() && t[p + 1] == '\n') {
            p += 2;
            break;
        }
        buffer.push_back(t[p++]);
    }
    ld.SearchPathPos = p;
    if (!buffer.empty() && buffer.back() != ':' && buffer.back() != '\\') buffer.push_back('\\');
    return true;
}

// Returns the handle without storing it; the caller puts it into SourceFileHandle. A cacheEntry
// below 0 means that the result is not remembered.
int SearchPathOpen(std::string_view name, std::string_view variable, int cacheEntry) {
    CloseSourceFiles();
    SearchPathStart(variable);
    std::string dir;
    while (SearchPathNext(dir)) {
        if (dir.empty()) continue;
        const std::string path = dir + std::string(name);
        const int h = OpenRegular(path);
        if (h >= 0) {
            if (cacheEntry >= 0) {
                SourceFileCacheEntry& e = Loader().FileCache[static_cast<size_t>(cacheEntry)];
                // Keeps the full path, so the next request for this name opens it without going
                // through the folders.
                e = SourceFileCacheEntry{true, path, dir.size(), std::string(name), 1, 0};
            }
            return h;
        }
    }
    if (cacheEntry >= 0) {
        SourceFileCacheEntry& e = Loader().FileCache[static_cast<size_t>(cacheEntry)];
        // A failed search is remembered as well, which spares repeated walks through all folders
        // for a missing file.
        e = SourceFileCacheEntry{true, std::string(name), 0, std::string(name), 1, 1};
    }
    return -1;
}

// Tries the cache, then the source directory or the name as it stands, then the search path. Only
// the search path fills the cache; files found in the step before it are looked up anew each time.
// While looking for the name, the loop also picks the entry to overwrite: the first free one, or
// else the least used.
int OpenSourceFile(std::string_view name) {
    LoaderState& ld = Loader();
    CloseSourceFiles();
    int candidate = -1;
    bool freeFound = false;
    uint32_t lowestUse = 0xFFFFFFFF;
    for (int k = 0; k < kSourceFileCacheSize; ++k) {
        // Starting at a moving place spreads the replacement over entries with equal use counts.
        const int i = (ld.FileCacheRotor + k) % kSourceFileCacheSize;
        SourceFileCacheEntry& e = ld.FileCache[static_cast<size_t>(i)];
        if (!e.Used) {
            if (!freeFound) candidate = i;
            freeFound = true;
            continue;
        }
        if (e.SearchedName == name) {
            if (e.NotFound) return -1;
            const int h = OpenRegular(e.FullPath);
            if (h >= 0) {
                ++e.UseCount;
                return h;
            }
            // The file is no longer where it was found, so the entry is given up and its slot
            // becomes free for the new search.
            e = SourceFileCacheEntry{};
            if (!freeFound) candidate = i;
            freeFound = true;
            continue;
        }
        if (!freeFound && e.UseCount < lowestUse) {
            lowestUse = e.UseCount;
            candidate = i;
        }
    }
    ld.FileCacheRotor = (ld.FileCacheRotor + 1) % kSourceFileCacheSize;
    // A name that starts at a root is tried as it stands: the object's
    // folder in front of it would name nothing.
    const bool rooted = !name.empty() && (name[0] == '/' || name[0] == '\\');
    // The two texts are joined as they are, so SourceDirectory must already end with a separator.
    if (!ld.SourceDirectory.empty() && !HasDrive(name) && !rooted) {
        const int h = OpenRegular(ld.SourceDirectory + std::string(name));
        if (h >= 0) return h;
    } else {
        const int h = OpenRegular(name);
        if (h >= 0) return h;
    }
    std::string_view searched = name;
    // With this option set, the folders in the name are dropped and only its last part is searched
    // for.
    if (S().options.KeepSourceDirs) searched = NamePart(name);
    return SearchPathOpen(searched, "VQSRC", candidate);
}

// Gives the next byte, or kEndOfText at the end and on every call after it until the reader is
// rewound. The file is closed as soon as the end is met.
int SourceReadChar() {
    LoaderState& ld = Loader();
    if (ld.ReadEnd) return kEndOfText;
    if (ld.ReadPosition >= ld.ReadCount) {
        int n = 0;
        if (ld.SourceFileHandle > 0) {
            // ReadFileOffset is the file position of the buffer's first byte, so it moves on by
            // the old content before that is replaced.
            ld.ReadFileOffset += static_cast<uint32_t>(ld.ReadCount);
            n = FileRead(ld.SourceFileHandle, ld.ReadBuffer.data(), static_cast<int>(ld.ReadBuffer.size()));
        }
        ld.ReadPosition = 0;
        ld.ReadCount = n > 0 ? n : 0;
        if (n <= 0) ld.ReadEnd = true;
    }
    int c = kEndOfText;
    if (!ld.ReadEnd && ld.ReadPosition < ld.ReadCount) c = ld.ReadBuffer[static_cast<size_t>(ld.ReadPosition++)];
    else ld.ReadEnd = true;
    // A byte of 26 in the text takes this way too, and whatever follows it in the file is not
    // read.
    if (ld.ReadEnd || c == kEndOfText) {
        CloseSourceFiles();
        ld.ReadEnd = true;
        c = kEndOfText;
    }
    return c;
}

const std::string& SourceLineText() { return Loader().LastLineText; }

void PrintLineNumber(int n, int attribute) {
    // A reference, so both assignments change the screen's own attribute; the old value must be
    // put back after the print.
    int16_t& attr = S().screen.TextAttribute;
    const int16_t saved = attr;
    attr = static_cast<int16_t>(attribute);
    char text[16];
    // At least four digits: 7 gives "0007", and 12345 is printed in full.
    std::snprintf(text, sizeof text, "%04d", n);
    ConsolePutString(text);
    attr = saved;
}

void SourceCacheCheckFile(std::string_view shownFile) {
    LoaderState& ld = Loader();
    if (shownFile.empty() || !SameName(shownFile, ld.LineCacheFile)) {
        // A first line of 0 marks the cache as empty. The slots keep their old texts, but they
        // can't be reached without a valid range.
        ld.LineCacheFirst = ld.LineCacheLast = 0;
        ld.LineCacheFile = std::string(shownFile);
    }
}

// The slots form a ring that holds one unbroken range of lines. A line next to the range extends
// it, and a full ring then loses the line at the other end. A line further away starts a new
// range: with 10 to 12 kept, 13 is added, while 20 throws the three away.
void SourceCachePut(uint32_t n, std::string_view text) {
    LoaderState& ld = Loader();
    if (ld.LineCacheSlots.size() != kSourceCacheSlots) ld.LineCacheSlots.assign(kSourceCacheSlots, {});
    std::string_view t = text.substr(0, std::min(text.size(), static_cast<size_t>(kSourceCacheSlotText)));
    int slot;
    if (ld.LineCacheFirst == 0 || (n + 1 < ld.LineCacheFirst) || n > ld.LineCacheLast + 1) {
        ld.LineCacheFirst = ld.LineCacheLast = n;
        ld.LineCacheFirstSlot = ld.LineCacheLastSlot = 0;
        slot = 0;
    } else if (n >= ld.LineCacheFirst && n <= ld.LineCacheLast) {
        // A line that is already kept is not written again.
        return;
    } else if (n + 1 == ld.LineCacheFirst) {
        // Adding the slot count before taking 1 away keeps the value from going negative: slot 0
        // steps back to the last slot.
        ld.LineCacheFirstSlot = (ld.LineCacheFirstSlot + kSourceCacheSlots - 1) % kSourceCacheSlots;
        // The new first slot has met the last one, so the ring is full and the highest line is
        // given up.
        if (ld.LineCacheFirstSlot == ld.LineCacheLastSlot) {
            ld.LineCacheLastSlot = (ld.LineCacheLastSlot + kSourceCacheSlots - 1) % kSourceCacheSlots;
            --ld.LineCacheLast;
        }
        ld.LineCacheFirst = n;
        slot = ld.LineCacheFirstSlot;
    } else {
        ld.LineCacheLastSlot = (ld.LineCacheLastSlot + 1) % kSourceCacheSlots;
        // The same at the other end: the lowest line makes room.
        if (ld.LineCacheLastSlot == ld.LineCacheFirstSlot) {
            ld.LineCacheFirstSlot = (ld.LineCacheFirstSlot + 1) % kSourceCacheSlots;
            ++ld.LineCacheFirst;
        }
        ld.LineCacheLast = n;
        slot = ld.LineCacheLastSlot;
    }
    ld.LineCacheSlots[static_cast<size_t>(slot)] = std::string(t);
}

const std::string* SourceCacheLine(uint32_t n) {
    const LoaderState& ld = Loader();
    if (ld.LineCacheFirst == 0 || n < ld.LineCacheFirst || n > ld.LineCacheLast) return nullptr;
    const size_t slot = (n - ld.LineCacheFirst + static_cast<uint32_t>(ld.LineCacheFirstSlot)) % kSourceCacheSlots;
    return &ld.LineCacheSlots[slot];
}

namespace {

// Reopens the reader on the file (OpenSourceFile's rules); false when missing.
bool ReaderOpen(std::string_view file) {
    LoaderState& ld = Loader();
    // Set even if the open fails, so that ShowSourceLine recognises the missing file next time and
    // does not search again.
    ld.SourceFileName = std::string(file);
    const ModuleRecord* m = ModuleByName(file);
    // Each index entry stands for 20 lines. Without a module there is no index, and reading starts
    // from the top of the file.
    ld.IndexLimit = m ? static_cast<int32_t>(m->LineIndexCount) * 20 : 0;
    ld.SourceEofLine = kSourceEofUnknown;
    const int h = OpenSourceFile(file);
    if (h < 0) {
        ld.SourceMissing = 1;
        ld.IndexLimit += 9;
        return false;
    }
    ld.SourceFileHandle = h;
    ld.SourceMissing = 0;
    SourceReaderRewind();
    ld.ReadFileOffset = 0;
    ld.SourceLineReached = 0;
    if (ld.SourceOutputMode == kSourceCodeView || ld.SourceOutputMode == kSourceToBufferCached)
        SourceCacheCheckFile(file);
    return true;
}

// File position of the next byte to be read. Right after a newline this is the start of the
// following line, which is what the line index stores.
uint32_t ReaderOffset() {
    const LoaderState& ld = Loader();
    return ld.ReadFileOffset + static_cast<uint32_t>(ld.ReadPosition);
}

void ReaderSeek(uint32_t offset) {
    LoaderState& ld = Loader();
    if (ld.SourceFileHandle <= 0) {
        // Closed at the end of the text: open it again to go back.
        const std::string name = ld.SourceFileName;
        const int h = OpenSourceFile(name);
        // If the file can't be opened again, the position is left as it was.
        if (h < 0) return;
        ld.SourceFileHandle = h;
    }
    FileSeek(ld.SourceFileHandle, static_cast<int32_t>(offset), kSeekStart);
    // The buffered bytes belong to the old place and must go.
    SourceReaderRewind();
    ld.ReadFileOffset = offset;
}

void Output(const std::string& text, bool endedByEof) {
    LoaderState& ld = Loader();
    // Horizontal scrolling: this many leading characters are left out, and a shorter line prints
    // nothing.
    const size_t from = ld.SourceColumnOffset;
    if (text.size() > from) ConsolePutString(std::string_view(text).substr(from));
    if (endedByEof && S().runtime.InInterpreter) ConsolePutString("[EOF]");
    // Closes the 0xFF that ShowSourceLine puts in front of a listing line.
    if (ld.SourceOutputMode == kSourceListing && S().runtime.InInterpreter) ConsolePutChar(0xFE);
}

}  // namespace

// Runs ShowSourceLine in listing mode from the first column, then restores the caller's mode and
// column. The result is passed on: 1 for a line, 0 for none.
int ShowListingSourceLine(std::string_view file, int n) {
    LoaderState& ld = Loader();
    const uint16_t saved = ld.SourceOutputMode;
    const uint16_t offset = ld.SourceColumnOffset;
    ld.SourceOutputMode = kSourceListing;
    ld.SourceColumnOffset = 0;
    const int produced = ShowSourceLine(file, n);
    ld.SourceOutputMode = saved;
    ld.SourceColumnOffset = offset;
    return produced;
}

int ShowSourceLine(std::string_view file, int n) {
    LoaderState& ld = Loader();
    const uint16_t mode = ld.SourceOutputMode;
    const bool toBuffer = mode == kSourceToBuffer || mode == kSourceToBufferCached;
    const bool same = SameName(file, ld.SourceFileName) && !ld.SourceFileName.empty();
    bool straightToOutput = false;
    // The reader is already on this file, or the file is known to be missing, so the position
    // reached is kept.
    if (same && (ld.SourceFileHandle > 0 || ld.SourceMissing)) {
    } else if (same && ld.SourceEofLine != kSourceEofUnknown && ld.SourceEofLine == n - 1 && ld.SourceLineReached == n - 1) {
        straightToOutput = true;
        if (toBuffer) return 0;
    } else if (!ReaderOpen(file)) {
        if (toBuffer) return 0;
    }
    (void)straightToOutput;
    if (ld.SourceMissing) {
        // Without the file only the number is printed, with no text behind it, up to the bound set
        // by ReaderOpen.
        if (n < ld.IndexLimit) {
            ld.LastLineText.clear();
            if (!toBuffer) {
                if (mode == kSourceListing) {
                    ConsolePutString(std::string(file) + ":");
                    PrintLineNumber(n, kAttrMarkArea);
                    ConsolePutChar(':');
                } else {
                    PrintLineNumber(n, kAttrMarkArea);
                    ConsolePutChar('|');
                }
            }
            return 1;
        }
        ld.ReadEnd = true;
        ld.SourceEofLine = static_cast<int16_t>(ld.IndexLimit);
        return 0;
    }
    if (ld.SourceEofLine != kSourceEofUnknown && n > ld.SourceEofLine) return 0;
    // SourceLineReached counts the lines already consumed, so at n - 1 the next byte read is the
    // first of line n and no move is needed.
    if (ld.SourceLineReached != n - 1) {
        const int32_t target = std::min<int32_t>(n - 1, ld.IndexLimit);
        uint32_t k = static_cast<uint32_t>(std::max<int32_t>(target, 0)) / 20;
        uint32_t offset = 0;
        while (k > 0) {
            // An offset of 0 marks an entry not filled yet; the search goes down to an earlier one
            // or to the start of the file.
            if (LineIndexEntry(k - 1, offset) && offset != 0) break;
            --k;
        }
        if (k == 0) offset = 0;
        if (ld.SourceLineReached < n - 1 && ld.SourceLineReached >= static_cast<int16_t>(20 * k)) {
            // Reading on from here is at least as near.
        } else {
            ReaderSeek(offset);
            ld.SourceLineReached = static_cast<int16_t>(20 * k);
        }
        while (ld.SourceLineReached < n - 1) {
            const int c = SourceReadChar();
            if (c == kEndOfText) {
                // The end came before the wanted line; remembering it lets later requests return
                // at once.
                ld.SourceEofLine = ld.SourceLineReached;
                return 0;
            }
            if (c == '\n') {
                ++ld.SourceLineReached;
                if (ld.SourceLineReached % 20 == 0 && ld.SourceLineReached < ld.IndexLimit)
                    LineIndexStore(static_cast<uint32_t>(ld.SourceLineReached / 20 - 1), ReaderOffset());
            }
        }
    }
    // The line itself.
    std::string text;
    bool endedByEof = false;
    bool crSeen = false;
    // A tab size of 0 would divide by zero below, so 8 takes its place.
    const uint16_t tab = S().options.TabSize ? S().options.TabSize : 8;
    for (;;) {
        const int c = SourceReadChar();
        if (c == kEndOfText) {
            endedByEof = true;
            break;
        }
        if (c == '\n') break;
        // Text between a carriage return and the newline is dropped, so CR LF leaves nothing
        // behind on the line.
        if (crSeen) continue;
        if (c == '\r') {
            crSeen = true;
            continue;
        }
        if (c == '\t') {
            // Fills up to the next multiple of the tab size: with 8, a text of 3 characters grows
            // to 8 and one of 8 grows to 16.
            const size_t to = (text.size() / tab + 1) * tab;
            while (text.size() < to && text.size() < kLineLimit) text.push_back(' ');
            continue;
        }
        // A longer line is still read up to its newline, so the next line starts at the right
        // place.
        if (text.size() < kLineLimit) text.push_back(static_cast<char>(c));
    }
    // A cut must not split a two-byte character.
    if (text.size() == kLineLimit) {
        // Whether a byte is a lead byte shows only by stepping through from the start, since the
        // second byte of a character may have the same value.
        size_t i = 0;
        while (i + 1 < text.size()) i += IsCp932Lead(text[i]) ? 2 : 1;
        if (i == text.size() - 1 && IsCp932Lead(text[i])) text.pop_back();
    }
    ld.SourceLineReached = static_cast<int16_t>(n);
    if (endedByEof) {
        // If nothing stood between the last newline and the end, line n does not exist and the
        // last line is n - 1.
        ld.SourceEofLine = static_cast<int16_t>(text.empty() ? n - 1 : n);
        ld.ReadEnd = true;
    }
    // Leaves without touching LastLineText, which keeps the line before.
    if (endedByEof && text.empty()) return 0;
    ld.LastLineText = text;
    if (!toBuffer) {
        if (mode == kSourceCodeView) {
            PrintLineNumber(n, kAttrMarkArea);
            const int16_t saved = S().screen.TextAttribute;
            S().screen.TextAttribute = kAttrMarkArea;
            ConsolePutChar('|');
            S().screen.TextAttribute = saved;
        } else {
            if (S().runtime.InInterpreter) ConsolePutChar(0xFF);
            ConsolePutString(std::string(file) + ":");
            PrintLineNumber(n, kAttrMarkArea);
            ConsolePutChar(':');
        }
        Output(text, endedByEof);
    }
    // Modes 2 and 3 leave the text in SourceLineText(): the command buffer
    // may still hold the running command's arguments.
    if (mode == kSourceCodeView) SourceCachePut(static_cast<uint32_t>(n), text);
    return 1;
}

// Puts the path directory in front of a relative name, in place, and returns 1 if it did. With
// "/home/u", "a.c" becomes "/home/u/a.c". Names with a drive or a leading separator stay as they
// are, as does every name while no directory is set.
int PrefixPathDirectory(std::string& name) {
    const std::string& dir = Loader().PathDirectory;
    if (dir.empty()) return 0;
    const bool absolute = HasDrive(name) || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
    if (absolute && !(name.size() && name[0] == '.')) return 0;
    // The folder is the host's (made absolute by SetPathDirectory): its
    // separator is '/', so that the names shown are the host's names.
    std::string prefix = dir;
    if (prefix.back() != '\\' && prefix.back() != '/') prefix.push_back('/');
    name = prefix + name;
    return 1;
}

// Enters the folder briefly to learn its absolute name, then goes back to the previous one. A
// folder that can't be entered is kept as it was given.
void SetPathDirectory(std::string_view directory) {
    const std::string previous = GetCurrentDir();
    if (SetCurrentDir(directory) == 0) {
        Loader().PathDirectory = GetCurrentDir();
        SetCurrentDir(previous);
    } else {
        Loader().PathDirectory = std::string(directory);
    }
}

// Goes by the last letter of the keyword just scanned, in either case: it steps back from the scan
// pointer over blanks to that letter. A, P and S choose their modes, and any other letter loads
// everything. With nothing scanned yet the result is 0.
uint16_t LoadModeOfKeyword() {
    const InterpState& in = S().interp;
    const char* start = in.CommandBuffer.data();
    const char* p = in.ScanPointer;
    if (p == nullptr || p <= start) return 0;
    --p;
    while (p > start && (*p == ' ' || *p == '\t')) --p;
    switch (std::toupper(static_cast<unsigned char>(*p))) {
    case 'A': return kLoadAdd;
    case 'P': return kLoadProgramOnly;
    case 'S': return kLoadSymbolsOnly;
    default: return kLoadAll;
    }
}

}  // namespace orv
