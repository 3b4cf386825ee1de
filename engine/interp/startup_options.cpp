/*
 * Parses the start options held in ScratchBuffer and stores the results in the session's options
 * and the input state. ParseStartupOptions borrows the interpreter's ScanPointer as its cursor, so
 * option numbers go through the same ScanDecimal that commands use. ParseOption takes the letter
 * behind a '-' and leaves longer forms to a helper for that option. The first text without a '-'
 * is the program file name and ends the parse. A failing option ends it too and is kept for
 * FailedOptionBoxText, while values stored before it remain.
 */
#include "engine/interp/startup_options.h"

#include <algorithm>
#include <cctype>

#include "engine/console/format.h"
#include "engine/console/input_state.h"
#include "engine/errors.h"
#include "engine/host/host_files.h"
#include "engine/host/host_text.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"

namespace orv {

StartupOptions& Options() { return S().options; }

namespace {

// Sane maxima for the table sizes: the symbol store never uses more than 200
// host blocks, and the keyword table's slot count must stay a 16-bit count.
constexpr uint32_t kMaxSizeFactor = 200;
constexpr uint32_t kMaxMacroAreaSize = 256000;  // units of 16 bytes

constexpr int kSharedTextLimit = 8192;

const char*& P() { return Interp().ScanPointer; }

unsigned char Cur() { return static_cast<unsigned char>(*P()); }

bool Word(const char* upper) {
    // Works on a copy of the cursor and stores it only after a full match, so callers can try one
    // word after another from the same place.
    const char* p = P();
    for (; *upper; ++upper, ++p)
        if (std::toupper(static_cast<unsigned char>(*p)) != static_cast<unsigned char>(*upper)) return false;
    P() = p;
    return true;
}

bool EndsValue(unsigned char c) { return c == 0 || c == ',' || c == ';' || c <= 32; }

// A decimal number; false when the text holds none.
bool Number(uint32_t& out) {
    // ScanValue returns 0 at once while the flag is set, so it is cleared before the scan.
    // Afterwards the failure is carried by the return value alone.
    ErrorFlag() = 0;
    out = ScanDecimal();
    if (ErrorFlag()) {
        ErrorFlag() = 0;
        return false;
    }
    return true;
}

// A file name: blanks may stand before it; it ends at a blank, a control
// character or a byte from 0x80.
std::string FileNameWord() {
    while (Cur() == ' ' || Cur() == '\t') ++P();
    const char* s = P();
    while (Cur() > 32 && Cur() < 0x80) ++P();
    return std::string(s, P());
}

// The text of -SD: up to a blank, or a quoted text up to the next quote.
std::string PathWord() {
    const char* s = P();
    if (Cur() == '"') {
        ++P();
        s = P();
        while (Cur() && Cur() != '"') ++P();
        std::string text(s, P());
        // A missing closing quote is accepted; the text then runs to the end of the options.
        if (Cur() == '"') ++P();
        return text;
    }
    while (Cur() > 32) ++P();
    // Bytes from 0x80 are kept here, unlike in FileNameWord, so paths with double-byte characters
    // come through whole.
    return std::string(s, P());
}

bool SizeOption() {
    auto& o = Options();
    for (int index = 0;; ++index) {
        // An empty field keeps its present value: ",100" leaves SizeFactor alone and sets
        // MacroAreaSize to 6400. Fields behind the second are read and dropped.
        if (!EndsValue(Cur())) {
            uint32_t n = 0;
            if (!Number(n)) return false;
            if (index == 0) {
                // Capped before multiplying, so n * 64 cannot overflow: the cap is 200 * 64000 /
                // 64 = 200000, which gives at most 12800000. Zero selects 2048.
                n = std::min<uint32_t>(n, kMaxSizeFactor * 64000 / 64);
                o.SizeFactor = n == 0 ? 2048 : n * 64;
            } else if (index == 1) {
                n = std::min<uint32_t>(n, kMaxMacroAreaSize / 64);
                // The cap of 4000 gives at most 256000; values below 3 are raised to 192.
                o.MacroAreaSize = std::max<uint32_t>(n * 64, 192);
            }
        }
        if (Cur() != ',' && Cur() != ';') return true;
        ++P();
    }
}

bool ExtensionOption() {
    auto& o = Options();
    // The dot is supplied here, so "-EC" gives ".C". It counts in the size, which leaves room for
    // eight characters; a bare -E changes nothing.
    std::string ext = ".";
    while (ext.size() < 9 && Cur() > 32 && Cur() < 0x80) ext += static_cast<char>(*P()++);
    if (ext.size() > 1) o.DefaultSourceExtension = ext;
    return true;
}

bool KeyFileOption(bool playback) {
    auto& input = Input();
    // Playback and recording share one file name, so the later of -KEY and -LOG replaces the
    // earlier, and just one of the two flags is set.
    input.KeyFileName = FileNameWord();
    input.KeyPlaybackFile = playback ? 1 : 0;
    input.KeyRecordFile = playback ? 0 : 1;
    return true;
}

bool SourceDirOption() {
    auto& o = Options();
    // With '$' the word names a file whose contents become the path text. At most 8191 bytes are
    // read, and a file that is empty or cannot be opened fails the option.
    if (Cur() == '$') {
        ++P();
        const std::string name = PathWord();
        const int h = FileOpen(name, kFileModeRead);
        if (h == -1) return false;
        std::string text(kSharedTextLimit - 1, '\0');
        const int n = FileRead(h, text.data(), static_cast<int>(text.size()));
        FileClose(h);
        if (n <= 0) return false;
        text.resize(static_cast<size_t>(n));
        Input().SharedTextBuffer = text;
        o.SourcePathOverride = text;
    } else {
        o.SourcePathOverride = PathWord();
    }
    // Set for an empty path as well, so a bare -SD still counts as an override.
    o.HasSourcePathOverride = true;
    return true;
}

bool ToolChainOption() {
    auto& o = Options();
    const unsigned char c = static_cast<unsigned char>(std::toupper(Cur()));
    // Without a letter only the mode changes; the frame register values below are not recomputed.
    if (!std::isalpha(c)) {
        o.ToolChainMode = 16;
        return true;
    }
    // Word accepts a mere beginning, so CW must be tried before C and GX before G.
    if (Word("CW")) {
        o.ToolChainMode = 5;
        o.FramePointerRegister = 3;
    } else if (Word("C")) {
        o.ToolChainMode = 1;
        o.FramePointerRegister = 3;
    } else if (Word("GX")) {
        o.ToolChainMode = 4;
        o.FramePointerRegister = 3;
        o.KeepSourceDirs = 1;
    } else if (Word("G")) {
        o.ToolChainMode = 4;
        o.FramePointerRegister = 3;
    } else if (Word("N")) {
        o.ToolChainMode = 3;
        o.FramePointerRegister = 3;
    } else {
        ++P();  // any other letter: consumed, no effect
    }
    // A register number may follow the tool chain letters: "-XNR30" sets mode 3 and register 30.
    // An R without a digit is left unread.
    if (std::toupper(Cur()) == 'R' && std::isdigit(static_cast<unsigned char>(P()[1]))) {
        ++P();
        uint32_t n = 0;
        if (!Number(n)) return false;
        o.FramePointerRegister = static_cast<uint16_t>(n);
    }
    // The value 3 stands for register 29 here. The two results are then 29 * 32 + 0xA403 = 0xA7A3
    // and 29 * 32 + 3 = 0x3A3.
    const uint32_t r = o.FramePointerRegister == 3 ? 29 : o.FramePointerRegister;
    o.FrameRegisterOption[0] = static_cast<uint16_t>(r * 32 + 0xA403);
    o.FrameRegisterOption[1] = static_cast<uint16_t>(r * 32 + 3);
    return true;
}

// One option behind its '-'; false when it fails.
bool ParseOption() {
    auto& o = Options();
    const unsigned char letter = static_cast<unsigned char>(std::toupper(Cur()));
    // A '-' at the very end fails here, before the cursor could step over the terminating zero.
    if (letter == 0) return false;
    ++P();
    switch (letter) {
    case 'B':
    case 'G':
        return SizeOption();
    case 'E':
        return ExtensionOption();
    case 'J':
        o.JapaneseText = 1;
        return true;
    case 'K':
        return Word("EY") && KeyFileOption(true);
    case 'L':
        return Word("OG") && KeyFileOption(false);
    case 'N':
        return true;
    case 'Q':
        o.StartupOptionQ = 1;
        return true;
    case 'Z': {
        if (!Word("EL")) return false;
        uint32_t n = 0;
        if (!Number(n)) return false;
        // Only 0 to 3 are kept; a larger number falls back to 0 without failing the option.
        o.ProbeInterface = n > 3 ? 0 : n;
        return true;
    }
    case 'S':
        return Word("D") && SourceDirOption();
    case 'T':
        if (Word("AB")) {
            // "-TAB0" gives 8 and "-TAB40" gives 16.
            uint32_t n = 0;
            if (!Number(n)) return false;
            // A tab size of 0 would divide by zero where tabs are expanded.
            o.TabSize = static_cast<uint16_t>(n == 0 ? 8 : std::min<uint32_t>(n, 16));
        } else if (Word("SR")) {
        } else if (Word("MIRO")) {
            Input().TmiroKeys = true;
        }
        return true;
    case 'X':
        return ToolChainOption();
    default:
        return false;
    }
}

}  // namespace

bool ParseStartupOptions() {
    auto& in = Interp();
    auto& o = Options();
    o.FailedOptionText.clear();
    const uint16_t savedRadix = in.Radix;
    // The cursor points into ScratchBuffer itself, so that string must not change while the loop
    // runs.
    P() = o.ScratchBuffer.c_str();
    bool ok = true;
    while (true) {
        while (Cur() >= 1 && Cur() <= 32) ++P();
        if (Cur() == 0) break;
        if (Cur() != '-') {
            // The whole rest is the name, inner blanks included: in "-J my prog -Q" it is "my prog
            // -Q". Options therefore have to come first.
            std::string rest(P());
            while (!rest.empty() && static_cast<unsigned char>(rest.back()) <= 32) rest.pop_back();
            o.ProgramFileName = rest;
            o.LoadWithoutAsking = 1;
            break;
        }
        const char* start = P();
        ++P();
        if (!ParseOption()) {
            // Holds everything from the failing '-' to the end of the text, not just that one
            // option.
            o.FailedOptionText = start;
            ok = false;
            break;
        }
    }
    in.Radix = savedRadix;
    ErrorFlag() = 0;
    // Drops the pointer into ScratchBuffer, which may change later; the scanner turns a null
    // pointer into empty text.
    P() = nullptr;
    return ok;
}

std::string FailedOptionBoxText() {
    return FormatToString("%s%s", Utf8ToCp932("不正なオプション指定 : "), Options().FailedOptionText);
}

}  // namespace orv
