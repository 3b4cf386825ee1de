// The command log (> and >>) and the command input file (<). The log holds
// what the console showed, byte for byte as a text file: CR LF line ends,
// backspaces taken back, and a ^Z at the end when it is closed.
#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/host/host_files.h"
#include "engine/interp/command_line.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/keyword_table.h"

namespace orv {

namespace {

constexpr uint8_t kCtrlZ = 0x1A;

std::string Absolute(const std::string& name) {
    const CommandLineHooks& h = CmdLine().Hooks;
    return h.absolutePath ? h.absolutePath(name) : name;
}

// Takes the log off the command line: its handle, 0 when none is open.
int TakeLogFile() {
    CommandLineState& c = CmdLine();
    const int h = c.LogFile;
    c.LogFile = 0;
    c.LogLeadBytePending = 0;
    return h;
}

// The ^Z a closed log ends with; false when the disk refused it.
bool WriteEndMark(int h) {
    const uint8_t z = kCtrlZ;
    return FileWrite(h, &z, 1) == 1;
}

void WriteLog(const void* bytes, int n) {
    if (FileWrite(CmdLine().LogFile, bytes, n) != n) {
        // A short write is a full disk, not a success.
        FileClose(TakeLogFile());
        AbortWithError(msg::kDiskFull);
    }
}

}  // namespace

void CloseLogFile() {
    const int h = TakeLogFile();
    if (h == 0) return;
    WriteEndMark(h);
    // A log that replaces its file whole and was not committed leaves the
    // old file as it was.
    FileClose(h);
}

bool CommitLogFile() {
    const int h = TakeLogFile();
    if (h == 0) return false;
    if (!WriteEndMark(h)) {
        FileClose(h);
        return false;
    }
    return FileCommit(h) == 0;
}

void OpenLogFile(const std::string& name, bool append, bool replacing) {
    CloseLogFile();
    if (name.empty()) return;
    CommandLineState& c = CmdLine();
    const std::string path = Absolute(name);
    if (append) {
        const int h = FileOpen(path, kFileModeReadWrite);
        if (h >= 0) {
            // Continue over the ^Z of the previous close, and only over a ^Z.
            const int32_t end = FileSeek(h, 0, kSeekEnd);
            if (end > 0) {
                uint8_t last = 0;
                FileSeek(h, end - 1, kSeekStart);
                if (FileRead(h, &last, 1) == 1 && last == kCtrlZ) FileSeek(h, end - 1, kSeekStart);
                else FileSeek(h, end, kSeekStart);
            }
            c.LogFile = h;
            return;
        }
    }
    const int h = replacing ? FileCreateReplacing(path) : FileCreate(path);
    if (h < 0) AbortWithError(msg::kCannotCreateFile);
    c.LogFile = h;
}

void LogFilePutChar(int ch) {
    CommandLineState& c = CmdLine();
    if (c.LogFile == 0) return;
    const uint8_t b = static_cast<uint8_t>(ch);
    if (b < 8 || b > 0xFD) return;
    if (c.LogLeadBytePending) {
        c.LogLeadBytePending = 0;
        WriteLog(&b, 1);
        return;
    }
    if (b == '\n') {
        static const uint8_t crlf[2] = {'\r', '\n'};
        WriteLog(crlf, 2);
        return;
    }
    if (b == 8) {
        const int32_t pos = FileSeek(c.LogFile, 0, kSeekCurrent);
        if (pos > 0) FileSeek(c.LogFile, -1, kSeekCurrent);
        return;
    }
    if (b >= 32 || b == '\t') {
        if (IsCp932Lead(b)) c.LogLeadBytePending = 1;
        WriteLog(&b, 1);
    }
}

void CloseInputFile() {
    CommandLineState& c = CmdLine();
    if (c.InputFile == 0) return;
    FileClose(c.InputFile);
    c.InputFile = 0;
    c.LastInputByte = 0;
}

void OpenInputFile(const std::string& name) {
    if (name.empty()) return;
    CommandLineState& c = CmdLine();
    // A file that names itself (or a ring of files) would be read for ever:
    // files opened from files count like nested macros.
    c.InputFileChain = c.InputFile != 0 ? c.InputFileChain + 1 : 1;
    if (c.InputFileChain > kInputFileChainLimit) {
        CloseInputFile();
        c.InputFileChain = 0;
        AbortWithError(msg::kMacrosNestedTooDeep);
    }
    CloseInputFile();
    const int h = FileOpen(name, kFileModeRead);
    if (h < 0) {
        if (BuiltinDefinitionsPending()) return;
        AbortWithError(msg::kFileNotFound);
    }
    CmdLine().InputFile = h;
    CmdLine().LastInputByte = 0;
    CmdLine().InputLineLength = 0;
}

int InputFileReadByte() {
    CommandLineState& c = CmdLine();
    if (c.InputFile == 0) return -1;
    uint8_t b = 0;
    if (FileRead(c.InputFile, &b, 1) != 1 || b == kCtrlZ) {
        CloseInputFile();
        return -1;
    }
    const uint8_t previous = c.LastInputByte;
    c.LastInputByte = b;
    if (b == '\n') return previous == '\r' ? '\n' : '\r';
    return b;
}

}  // namespace orv
