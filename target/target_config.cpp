#include "target/target_config.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "engine/errors.h"
#include "engine/host/host_files.h"
#include "engine/host/host_text.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "program/symbols/symbol_store.h"
#include "target/memory/memory_map.h"
#include "target/memory/memory_state.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_state.h"
#include "target/registers/register_table.h"
#include "views/code/code_area.h"
#include "target/run/syscalls.h"
#include "target/memory/flash_routing.h"

namespace orv {

namespace {

constexpr const char* kConfigFileName = "ZVQV831Q.CFG";
constexpr const char* kKeys[] = {"MAP", "INIT_PC", "INIT_SP", "BASE_PIO", "FLASH_MEM2", "FLASH_MEM"};
constexpr char kEndMark = 0x1A;

}  // namespace

int ConfigKeyOf(std::string_view line, size_t& valueAt) {
    for (int k = 0; k < 6; ++k) {
        const size_t n = std::strlen(kKeys[k]);
        if (line.size() < n) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i)
            same = std::toupper(static_cast<unsigned char>(line[i])) == kKeys[k][i];
        if (same) {
            valueAt = n;
            return k;
        }
    }
    return -1;
}

namespace {

bool IsLineBlank(const std::string& text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t') return true;
    return c == 0x81 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x40;
}

std::string ReadWholeFile(int handle) {
    std::string text;
    char chunk[1024];
    for (int n; (n = FileRead(handle, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    // The reader sees a line end and the end mark behind the last byte.
    text += "\r\n";
    text += kEndMark;
    return text;
}

// Scans one number of a value; gives false when it did not scan.
bool ScanNumber(uint32_t& value) {
    value = ScanValue();
    return ErrorFlag() == 0;
}

}  // namespace

TargetConfigState& TargetConfig() { return S().config; }

uint16_t ProbeUnitTypeOf(uint8_t b) {
    if (!(b & 0x80)) return 0;
    return (b & 0x10) ? 2 : 1;
}

bool IsSupportedCpuCode(uint16_t code) { return code == 16 || code == 19 || code == 28 || code == 29; }

std::string ConfigMessageText(int number) {
    const bool japanese = Options().JapaneseText != 0;
    const char* text = "";
    switch (number) {
    case kConfigBadLine:
        text = japanese ? "\n環境ファイル(ZVQV831Q.CFG)のフォーマットが異常です\nZVQV831Q.CFG:"
                        : "\nWrong configuration file(ZVQV831Q.CFG) format\nZVQV831Q.CFG:";
        break;
    case kConfigNotFound:
        text = japanese ? "\n環境ファイル(ZVQV831Q.CFG)が見つかりません"
                        : "\nNot found Configuration file(ZVQV831Q.CFG)";
        break;
    case kConfigTooLarge:
        text = japanese ? "\n環境ファイル(ZVQV831Q.CFG)が大きすぎます" : "\nConfiguration file(ZVQV831Q.CFG) is too large";
        break;
    case kConfigBadHardware:
        text = japanese ? "\nハードウェアの識別が異常です" : "\nInvalid Hardware ID";
        break;
    default:
        break;
    }
    return Utf8ToCp932(text);
}

void ConfigMessage(int number, const std::string& line, int reinit) {
    std::string text = ConfigMessageText(number);
    if (number == kConfigBadLine) text += line;
    // Only a failed first start ends the program; at INIT the message is
    // shown and the start-up goes on.
    if (!reinit) Errors().QuitState = 1;
    FatalErrorBox(0, text.c_str());
}

int ApplyConfigValue(int key, const char* text) {
    const char* p = text;
    while (*p && static_cast<unsigned char>(*p) <= 32) ++p;
    const char* end = p;
    while (static_cast<unsigned char>(*end) > 32 && *end != ';') ++end;
    const std::string value(p, end);

    auto& in = Interp();
    const char* savedScan = in.ScanPointer;
    in.ScanPointer = value.c_str();
    // The file's numbers are hexadecimal whatever radix the user chose
    // with N before an INIT.
    const uint16_t savedRadix = in.Radix;
    in.Radix = 16;
    TargetConfigState& c = TargetConfig();
    switch (key) {
    case ConfigKeyMap: {
        uint32_t start = 0, last = 0;
        if (!ScanNumber(start)) break;
        SkipBlanks();
        if (*in.ScanPointer != ',') {
            ErrorFlag() = 1;
            break;
        }
        last = ScanNextArgument();
        if (ErrorFlag()) break;
        if (!AppendMapRange(start, last)) {
            ErrorFlag() = 1;
            break;
        }
        // Kept all the same, but reported.
        if (start > last) ErrorFlag() = 1;
        break;
    }
    case ConfigKeyInitPc:
    case ConfigKeyInitSp:
    case ConfigKeyBasePio: {
        uint32_t v = 0;
        if (!ScanNumber(v)) break;
        if (key == ConfigKeyInitPc) {
            c.InitPcValue = v;
            c.InitPcGiven = 1;
        } else if (key == ConfigKeyInitSp) {
            c.InitSpValue = v;
            c.InitSpGiven = 1;
        } else {
            c.IoBaseAddress = v;
            c.IoBaseGiven = 1;
        }
        break;
    }
    case ConfigKeyFlashMem2:
    case ConfigKeyFlashMem:
        // Flash areas are fixed once the probe has their table.
        if (c.FlashTableSent) break;
        if (key == ConfigKeyFlashMem2) {
            in.ReadingConfigFile = true;
            ErrorFlag() = static_cast<uint16_t>(S().flash.defineAreaList());
            in.ReadingConfigFile = false;
        } else {
            ErrorFlag() = static_cast<uint16_t>(S().flash.defineArea());
        }
        break;
    default:
        ErrorFlag() = 1;
        break;
    }
    in.ScanPointer = savedScan;
    in.Radix = savedRadix;
    return ErrorFlag();
}

int ReadTargetConfig(int reinit) {
    const ProbeEnvironment environment = ProbeReadEnvironment();

    const int file = FileOpen(kConfigFileName, 0);
    if (file < 0) {
        ConfigMessage(kConfigNotFound, "", reinit);
        return reinit ? 0 : -1;
    }
    if (FileLargerThan(file, kConfigFileMaxBytes)) {
        FileClose(file);
        ConfigMessage(kConfigTooLarge, "", reinit);
        return reinit ? 0 : -1;
    }

    TargetConfigState& c = TargetConfig();
    // At INIT a file with a bad line is reported and the configuration in
    // use stays: a half-read file (a reversed MAP range, say) would leave
    // a debugger that can reach nothing until the next good INIT.
    const TargetConfigState previousConfig = c;
    const auto previousMap = Memory().MemoryMap;
    const uint16_t previousMapWords = Memory().MapWordCount;
    bool anyBad = false;
    c.CpuCode = environment.cpuCode;
    ResetMemoryMap();
    c.InitPcValue = c.InitSpValue = c.IoBaseAddress = 0;
    c.InitPcGiven = c.InitSpGiven = c.IoBaseGiven = 0;
    c.ProbeUnitType = ProbeUnitTypeOf(environment.unitBits);

    if (!IsSupportedCpuCode(c.CpuCode)) {
        ConfigMessage(kConfigBadHardware, "", reinit);
        if (!reinit) {
            FileClose(file);
            return -1;
        }
    }

    const std::string text = ReadWholeFile(file);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find_first_of("\r\n", pos);
        if (eol == std::string::npos) eol = text.size();
        size_t i = pos;
        pos = eol;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;

        while (i < eol && IsLineBlank(text, i)) i += static_cast<unsigned char>(text[i]) == 0x81 ? 2 : 1;
        if (i >= eol) continue;
        if (text[i] == kEndMark) break;
        if (text[i] == ';') continue;
        const std::string line = text.substr(i, eol - i);

        size_t valueAt = 0;
        const int key = ConfigKeyOf(line, valueAt);
        ErrorFlag() = 0;
        // A line longer than a line may be is refused whole; a comment
        // behind the value does not count, since it is never read.
        const size_t readLength = std::min(line.size(), line.find(';'));
        const bool bad = key < 0 || readLength > static_cast<size_t>(kConfigLineMax) ||
                         ApplyConfigValue(key, line.c_str() + valueAt) != 0;
        if (bad) {
            ErrorFlag() = 0;
            anyBad = true;
            ConfigMessage(kConfigBadLine, line.substr(0, kConfigLineMax), reinit);
            if (!reinit) {
                FileClose(file);
                return -1;
            }
        }
    }
    if (anyBad) {
        Memory().MemoryMap = previousMap;
        Memory().MapWordCount = previousMapWords;
        const uint16_t cpu = c.CpuCode, unit = c.ProbeUnitType;
        c = previousConfig;
        c.CpuCode = cpu;
        c.ProbeUnitType = unit;
    }
    ErrorFlag() = 0;
    ProbeWriteEnvironment(environment);
    FileClose(file);
    return 0;
}

void StartTarget(int reinit) {
    // The sector buffer is forgotten below: what it holds for the device
    // and the device has not got is written first. When that fails the
    // start-up stops here with the flash message, and nothing is forgotten.
    if (reinit && S().flash.dirty()) {
        S().flash.flush(2);
        if (ErrorFlag() != 0) return;
    }
    if (reinit) {
        SymbolStoreReset();
        Options().ProgramFileName.clear();
    }
    // A probe that could not be re-initialised still holds what it held:
    // the start-up ends here with the error flag set, so INIT leaves its
    // tables alone (the configuration reader would clear the flag).
    ProbeInitState(reinit);
    if (reinit && ErrorFlag() != 0) return;
    if (ReadTargetConfig(reinit) < 0) return;
    CloseHostFiles();
    S().flash.startBuffers(reinit);
    // A refused table drops the areas and their buffers (the send does).
    S().flash.sendAreaTable();
    TargetConfig().FlashTableSent = 1;
    const TargetConfigState& c = TargetConfig();
    if (c.InitPcGiven) ProgramCounter() = c.InitPcValue;
    if (c.InitSpGiven) RegisterValue(3) = c.InitSpValue;
    S().traceHooks.historyRebuild();
    CodeViewToPc(reinit);
}

void StartTargetSide(int reinit) {
    if (Probe().ProbeHandle != 0) StartTarget(reinit);
}

}  // namespace orv
