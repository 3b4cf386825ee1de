// The state file is read at start-up and written at shutdown, and around the
// symbol-store clear of a load. Everything read from it is checked before it
// is used: ring indices inside the ring, the ring a run of whole lines, and
// every text ending inside the bytes read.
#include "engine/console/state_file.h"

#include <cstring>

#include "engine/console/history.h"
#include "engine/console/input_state.h"
#include "engine/errors.h"
#include "engine/host/host_env.h"
#include "engine/host/host_files.h"
#include "program/source_files.h"

namespace orv {

namespace {

constexpr int kHalfRing = kHistoryRingSize / 2;  // 700
constexpr int kFixedHead = 6;
constexpr int kVariableMax = 4096;
constexpr int kDefineEntries = 32;

// The #define table is the expression evaluator's (program/expr/expr_defines);
// its entries are "name value" texts, front to first free.
std::vector<std::string> GetDefineTexts() { return Input().StoredDefineTexts; }

void SetDefineTexts(const std::vector<std::string>& texts) { Input().StoredDefineTexts = texts; }

void FailurePath(int handle) {
    if (handle >= 0) FileClose(handle);
    HistoryClear();
    for (auto& t : Input().FunctionKeyText) t.clear();
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

void StateFileLoad() {
    InputState& in = Input();
    // The memo file is created when there is a memo to keep (the window
    // program's memo pad saves it), not in every folder the debugger runs in.
    const int memo = FileOpen(kMemoFileName, kFileModeRead);
    if (memo >= 0) FileClose(memo);
    else if (!FileCouldBeCreated(kMemoFileName)) SetMemoFileUnavailable(1);

    int h = FileOpen(kStateFileName, kFileModeRead);
    if (h < 0) return;
    const int32_t size = FileSeek(h, 0, kSeekEnd);
    if (size < kHistoryRingSize) {
        FileClose(h);
        FileDelete(kStateFileName);
        return;
    }
    FileSeek(h, 0, kSeekStart);
    CloseSourceFiles();

    uint8_t fixed[kFixedHead + kHalfRing];
    if (FileRead(h, fixed, sizeof fixed) != static_cast<int>(sizeof fixed)) return FailurePath(h);
    in.History.head = Get16(fixed);
    in.History.tail = Get16(fixed + 2);
    in.History.nonEmpty = Get16(fixed + 4);
    in.History.recall = in.History.head;
    std::memcpy(in.HistoryRing.data(), fixed + kFixedHead, kHalfRing);
    if (FileRead(h, in.HistoryRing.data() + kHalfRing, kHalfRing) != kHalfRing) return FailurePath(h);
    // A damaged ring must never be walked: its indices and lines are checked.
    if (!HistoryRingValid()) return FailurePath(h);

    std::vector<uint8_t> var(kVariableMax);
    const int got = FileRead(h, var.data(), kVariableMax);
    if (got <= 0) return FailurePath(h);
    FileClose(h);
    h = -1;

    size_t pos = 0;
    auto next = [&](std::string& out) {
        const void* z = std::memchr(var.data() + pos, 0, static_cast<size_t>(got) - pos);
        if (!z) return false;
        const size_t end = static_cast<const uint8_t*>(z) - var.data();
        out.assign(reinterpret_cast<const char*>(var.data() + pos), end - pos);
        pos = end + 1;
        return true;
    };
    std::array<std::string, kFunctionKeyCount> keys{};
    for (auto& k : keys) {
        if (!next(k)) return FailurePath(h);
    }
    in.FunctionKeyText = keys;
    std::vector<std::string> defines;
    for (int i = 0; i < kDefineEntries; ++i) {
        std::string t;
        if (!next(t)) {
            SetDefineTexts(defines);
            return FailurePath(h);
        }
        if (!t.empty()) defines.push_back(t);
    }
    SetDefineTexts(defines);
}

void StateFileSave() {
    const InputState& in = Input();
    CloseSourceFiles();
    // The new state is written beside the old file and takes its name only
    // once it is complete on the disk: a full disk or a save cut short
    // leaves the previous state to the next start instead of a damaged
    // file that would empty the history.
    const int h = FileCreateReplacing(kStateFileName);
    if (h < 0) {
        // A folder of that name, a file this user may not write, a folder
        // that takes no file: said, as a full disk is.
        Input().StateSaveFailed = true;
        ReportError(msg::kCannotCreateFile);
        return;
    }
    uint8_t fixed[kFixedHead + kHalfRing];
    Put16(fixed, in.History.head);
    Put16(fixed + 2, in.History.tail);
    Put16(fixed + 4, in.History.nonEmpty);
    std::memcpy(fixed + kFixedHead, in.HistoryRing.data(), kHalfRing);

    // The loader reads at most 4096 bytes of the variable part; an entry that
    // would not fit is written as unset, so every entry still has its place.
    std::vector<std::string> entries(in.FunctionKeyText.begin(), in.FunctionKeyText.end());
    std::vector<std::string> defines = GetDefineTexts();
    for (int i = 0; i < kDefineEntries; ++i) entries.push_back(i < static_cast<int>(defines.size()) ? defines[i] : "");
    std::string var;
    int remaining = static_cast<int>(entries.size());
    for (const std::string& e : entries) {
        --remaining;
        const std::string text = e.substr(0, e.find('\0'));
        if (var.size() + text.size() + 1 + remaining <= static_cast<size_t>(kVariableMax)) var += text;
        var.push_back('\0');
    }

    const int varSize = static_cast<int>(var.size());
    bool written = FileWrite(h, fixed, sizeof fixed) == static_cast<int>(sizeof fixed) &&
                   FileWrite(h, in.HistoryRing.data() + kHalfRing, kHalfRing) == kHalfRing &&
                   FileWrite(h, var.data(), varSize) == varSize;
    if (!written) FileClose(h);
    else written = FileCommit(h) == 0;
    Input().StateSaveFailed = !written;
    if (!written) ReportError(msg::kDiskFull);
}

}  // namespace orv
