#include "target/stack/stack_walk.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/host/coroutine.h"
#include "engine/console/console_output.h"
#include "engine/errors.h"
#include "engine/console/format.h"
#include "engine/session_state.h"
#include "program/expr/expr_target.h"
#include "program/symbols/globals.h"
#include "program/symbols/name_pool.h"
#include "program/values/print_commands.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/type_records.h"
#include "program/values/value_print.h"
#include "target/v830/hex_text.h"
#include "target/memory/memory_map.h"
#include "target/run/run_state.h"
#include "target/memory/target_memory.h"

namespace orv {

StackWalkState& StackWalk() { return S().stack; }

namespace {

constexpr uint16_t kAddiSpSp = 0xA463;
constexpr uint16_t kMoveaR1 = 0xA020;
constexpr uint16_t kSubR1Sp = 0x0861;
constexpr uint16_t kJr = 0xA800;
constexpr uint16_t kAddiSpR28 = 0xA783;
constexpr uint16_t kMovSpR28 = 0x0383;
// A prologue is short; a damaged one must not be read for ever.
constexpr int kPrologueLimit = 64;

uint16_t Half(uint32_t a) { return ExprTarget().ReadHalf(a); }
uint32_t Word(uint32_t a) { return ExprTarget().ReadWord(a); }

bool IsAddImm5Sp(uint16_t h) { return h >= 0x4460 && h <= 0x447F; }
bool IsStoreToSp(uint16_t h) { return (h & 0xFC1F) == 0xDC03; }

int Mode() { return S().interp.ToolChainMode; }
int FpRegister() { return S().interp.FramePointerRegister; }

// The register of the frame-setup patterns: 3 stands for r29.
int FrameSetupRegister() { return FpRegister() == 3 ? 29 : FpRegister(); }

bool IsFrameSetup(uint16_t h) {
    const uint16_t r = static_cast<uint16_t>(FrameSetupRegister() << 5);
    return h == (0xA403 | r) || h == (0x0003 | r) || h == kAddiSpR28 || h == kMovSpR28;
}
// Length of a frame-setup instruction.
uint32_t FrameSetupLength(uint16_t h) { return (h & 0xFC00) == 0xA400 ? 4 : 2; }

// Tool-chain mode 3 starts functions with branches to their prologue.
uint32_t FollowBranches(uint32_t pc) {
    for (int i = 0; i < 8; ++i) {
        const uint16_t h = Half(pc);
        if ((h & 0xFE00) == 0x8A00)
            pc += h & 0xFF;
        else if (h == kJr)
            pc += Half(pc + 2);
        else
            break;
    }
    return pc;
}

bool IsMoveaSub(uint32_t pc, uint32_t& imm) {
    if (Half(pc) != kMoveaR1 || Half(pc + 4) != kSubR1Sp) return false;
    imm = Half(pc + 2);
    return true;
}

bool IsMainName(std::string name) {
    if (!name.empty() && name[0] == '_') name.erase(0, 1);
    if (name.size() != 4) return false;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "MAIN";
}

bool InCode(uint32_t a) {
    const SymbolState& st = Symbols();
    return a >= st.CodeStart && static_cast<uint64_t>(a) < static_cast<uint64_t>(st.CodeStart) + st.CodeSize;
}

uint32_t ParamCountOf(TypeIndex function) {
    std::span<const uint8_t> rec = TypeRecordData(function);
    if (rec.size() < 4 || rec[0] != kRecFunction) return 0;
    const size_t d = rec[2] == kEntryType ? 7 : 2;
    if (d + 1 < rec.size() && rec[d] == 'd') return rec[d + 1];
    return 0;
}

}  // namespace

bool StackWalkAvailable() { return Mode() != 16; }

void SnapshotFrameRegisters() {
    StackWalkState& w = StackWalk();
    ExprTargetAccess& t = ExprTarget();
    w.WalkPc = t.RegisterValue(32);
    w.WalkSp = t.RegisterValue(3);
    w.WalkFp = t.RegisterValue(FpRegister() & 31);
    for (int r = 0; r < 32; ++r) w.FrameRegisters[static_cast<size_t>(r)] = t.RegisterValue(r);
    w.FrameRegisterSlots.fill(0);
}

int FindFunctionAt(uint32_t address) {
    StackWalkState& w = StackWalk();
    SymbolState& st = Symbols();
    bool haveSymbol = false, haveScope = false;
    uint32_t symbolStart = 0, scopeStart = 0;
    GlobalSymbol symbol;
    if (const uint32_t pos = SymbolByAddress(address)) {
        symbol = SortedGlobalAt(pos - 1);
        symbolStart = symbol.Address;
        haveSymbol = true;
    }
    uint32_t block = FunctionScopeOf(address);
    uint32_t functionBlock = block ? st.FunctionBlock : 0;
    if (functionBlock) {
        scopeStart = static_cast<uint32_t>(ScopeAt(functionBlock - 1).Location);
        haveScope = scopeStart != 0xFFFFFFFF;
    }
    if (!haveSymbol && !haveScope) return 0;
    const bool useScope = haveScope && (!haveSymbol || (scopeStart != symbolStart && scopeStart > symbolStart));
    w.FunctionBlock = functionBlock;
    if (useScope) {
        w.FunctionStart = scopeStart;
        const TypeIndex t = static_cast<TypeIndex>(ScopeAt(functionBlock - 1).Type);
        w.FrameDescriptor = t >= kFirstRecordType && !st.SymbolAreaFull ? t : 0;
        w.FunctionName = NameHandleToText(ScopeAt(functionBlock - 1).Name);
        if (haveSymbol && symbolStart == scopeStart) w.FunctionName = GlobalName(symbol);
    } else {
        w.FunctionStart = symbolStart;
        const TypeIndex t = static_cast<TypeIndex>(symbol.Type);
        w.FrameDescriptor = t >= kFirstRecordType && !st.SymbolAreaFull ? t : 0;
        w.FunctionName = GlobalName(symbol);
        if (haveScope && scopeStart != symbolStart) w.FunctionBlock = 0;
    }
    return 1;
}

int StackUnwindStep(int mode) {
    StackWalkState& w = StackWalk();
    SymbolState& st = Symbols();
    if (!FindFunctionAt(w.WalkPc)) return 0;
    const bool withPosition = (mode & kUnwindWithPosition) != 0;
    mode &= 0xFF;
    w.FrameSymbolText = FormatSymbolText(w.FunctionName, static_cast<int32_t>(w.WalkPc - w.FunctionStart),
                                         withPosition, w.WalkPc);
    st.ParamCount = 0;
    w.WalkFrameBase = 0;
    if (w.FrameDescriptor) st.ParamCount = static_cast<uint16_t>(ParamCountOf(w.FrameDescriptor));
    const int tc = Mode();
    w.WalkSaveOffset = 4;
    uint32_t pc = w.FunctionStart;
    if (w.WalkPc == w.FunctionStart) {
        // Nothing of the prologue has run: the caller's frame is intact.
        st.ParamsOnly = 1;
        const uint32_t returnAddress = w.FrameRegisters[31];
        w.WalkFrameBase = w.WalkSp;
        if (tc == 3) {
            pc = FollowBranches(pc);
            uint32_t imm = 0;
            if (IsMoveaSub(pc, imm)) w.WalkFrameBase -= imm;
        } else {
            const uint16_t h = Half(pc);
            if (h == kAddiSpSp) {
                w.WalkFrameBase += static_cast<uint32_t>(static_cast<int16_t>(Half(pc + 2)));
                pc += 4;
            } else if (IsAddImm5Sp(h)) {
                w.WalkFrameBase += static_cast<uint32_t>(SignExtend5(h));
                pc += 2;
            }
            if (tc == 1) {
                for (int i = 0; i < kPrologueLimit && IsStoreToSp(Half(pc)); ++i) pc += 4;
                if (IsFrameSetup(Half(pc)) && FpRegister() == 3) w.WalkSaveOffset = 8;
                if (w.WalkFrameBase != w.WalkSp) w.WalkFrameBase = w.WalkSp - w.WalkSaveOffset;
            }
        }
        w.WalkPc = returnAddress;
    } else {
        st.ParamsOnly = 0;
        uint32_t returnAddress = w.FrameRegisters[31];
        w.WalkFrameBase = w.WalkFp;
        const uint32_t spBefore = w.WalkSp;
        if (tc == 3) {
            pc = FollowBranches(pc);
            uint32_t imm = 0;
            if (IsMoveaSub(pc, imm)) {
                w.WalkSp += imm;
                pc += 6;
            }
        } else {
            const uint16_t h = Half(pc);
            if (h == kAddiSpSp) {
                w.WalkSp -= static_cast<uint32_t>(static_cast<int16_t>(Half(pc + 2)));
                pc += 4;
            } else if (IsAddImm5Sp(h)) {
                w.WalkSp -= static_cast<uint32_t>(SignExtend5(h));
                pc += 2;
            }
        }
        for (int i = 0; i < kPrologueLimit; ++i) {
            const uint16_t h = Half(pc);
            if (!IsStoreToSp(h)) break;
            const int reg = (h >> 5) & 31;
            const uint32_t slot = w.WalkFrameBase + (Half(pc + 2) & ~3u);
            if (reg == 31) returnAddress = Word(slot);
            if (reg == FpRegister()) w.WalkFp = Word(slot);
            pc += 4;
        }
        if (FpRegister() == 3) w.WalkFp = w.WalkSp;
        if (tc == 1) {
            if (IsFrameSetup(Half(pc)) && FpRegister() == 3) w.WalkSaveOffset = 8;
            if (w.WalkSp != spBefore) w.WalkFrameBase = w.WalkSp - w.WalkSaveOffset;
        }
        w.WalkPc = returnAddress;
    }
    if (IsMainName(w.FunctionName)) w.WalkStop = 1;
    // A return address outside the program: look further up the stack for
    // a word that is one.
    for (int n = 0; !InCode(w.WalkPc) && w.WalkStop == 0; ++n) {
        if (n >= kReturnScanWords) {
            w.WalkStop = 1;
            break;
        }
        const uint32_t at = w.WalkSp & ~3u;
        if (!IsMapped(at)) {
            w.WalkStop = 1;
            break;
        }
        w.WalkPc = Word(at);
        w.WalkSp += 4;
    }
    if (mode == kUnwindLocals) return 1;
    if (mode != kUnwindLine) return st.ParamCount + 1;

    std::string text = w.FrameSymbolText;
    if (text.size() >= 2 && static_cast<uint8_t>(text[0]) == 0xFF && text[1] == '_') text.erase(1, 1);
    ConsolePutString(text);
    ConsolePutChar('(');
    if (w.FrameDescriptor && w.FunctionBlock) {
        const uint32_t savedBase = st.FrameBase;
        const uint16_t savedParams = st.ParamsOnly;
        const int16_t savedMode = Display().PrintMode;
        st.FrameBase = w.WalkFrameBase;
        st.ParamsOnly = static_cast<uint16_t>(st.ParamsOnly | 0x8000);
        Display().PrintMode = 2;
        ListScopeVariables(w.FunctionBlock, "");
        Display().PrintMode = savedMode;
        st.ParamsOnly = savedParams;
        st.FrameBase = savedBase;
    } else {
        for (int i = 0; i < 10; ++i) {
            if (OutputLineFull()) break;
            if (i) ConsolePutChar(',');
            ConsolePrintf("%08lx", Word(w.WalkSp + 4 * static_cast<uint32_t>(i)));
        }
    }
    ConsolePutChar(')');
    return 1;
}

int UnwindCurrentFrame() {
    // The walk reads where it can and stops at the map's edge; a map miss
    // on the way is no error of the command that asked (a pending one would
    // keep the next run from starting).
    const MapStatusKeeper keep;
    StackWalk().WalkStop = 0;
    // The symbol formatting writes into the command buffer.
    const auto saved = S().interp.CommandBuffer;
    const char* scan = S().interp.ScanPointer;
    SnapshotFrameRegisters();
    const int r = StackUnwindStep(kUnwindSilent);
    S().interp.CommandBuffer = saved;
    S().interp.ScanPointer = scan;
    return r;
}

uint32_t UnwoundReturnAddress() { return StackWalk().WalkPc; }

uint32_t FrameArgument(int n) { return Word(StackWalk().WalkSp + 4 * static_cast<uint32_t>(n)); }

namespace {

bool Running() { return (S().run.RunState & kRunRunning) != 0; }

// The registers a frame saved in its prologue, up to the PC it stopped at.
void RecordSavedRegisters(uint32_t functionStart, uint32_t upTo, uint32_t frameBase) {
    StackWalkState& w = StackWalk();
    uint32_t pc = functionStart;
    if (Mode() == 3) {
        pc = FollowBranches(pc);
        uint32_t imm = 0;
        if (IsMoveaSub(pc, imm)) pc += 6;
    } else if (Half(pc) == kAddiSpSp) {
        pc += 4;
    } else if (IsAddImm5Sp(Half(pc))) {
        pc += 2;
    }
    for (int i = 0; i < kPrologueLimit && pc < upTo; ++i) {
        const uint16_t h = Half(pc);
        if (IsFrameSetup(h)) {
            pc += FrameSetupLength(h);
            continue;
        }
        if (!IsStoreToSp(h)) break;
        const int reg = (h >> 5) & 31;
        const uint32_t slot = frameBase + (Half(pc + 2) & ~3u);
        w.FrameRegisterSlots[static_cast<size_t>(reg)] = slot;
        w.FrameRegisters[static_cast<size_t>(reg)] = Word(slot);
        pc += 4;
    }
}

}  // namespace

uint32_t LocalsFrameBase(uint32_t address) {
    if (Running() || !StackWalkAvailable()) return 0;
    const MapStatusKeeper keep;
    StackWalkState& w = StackWalk();
    if (!FindFunctionAt(address)) return 0;
    const uint32_t wanted = w.FunctionStart;
    w.WalkStop = 0;
    SnapshotFrameRegisters();
    for (int i = 0; i < kLocalsFrameLimit; ++i) {
        const uint32_t pc = w.WalkPc;
        const uint32_t spBefore = w.WalkSp;
        if (!StackUnwindStep(kUnwindLocals)) return 0;
        if (w.FunctionStart == wanted) {
            Symbols().FrameBase = w.WalkFrameBase;
            w.FrameSelected = i > 0;
            return FunctionScopeOf(pc);
        }
        if (w.WalkStop || w.WalkPc == pc) return 0;
        RecordSavedRegisters(w.FunctionStart, pc, w.WalkFrameBase ? w.WalkFrameBase : spBefore);
        // The caller sees the unwound stack pointer.
        w.FrameRegisters[3] = w.WalkSp;
    }
    return 0;
}

int CallChainBuild() {
    StackWalkState& w = StackWalk();
    w.CallChainBuffer.clear();
    if (Running() || !StackWalkAvailable()) return 0;
    const MapStatusKeeper keep;
    const auto savedBuffer = S().interp.CommandBuffer;
    const char* savedScan = S().interp.ScanPointer;
    RunUnderErrorTrap([&] {
        w.WalkStop = 0;
        SnapshotFrameRegisters();
        std::vector<char> line(static_cast<size_t>(std::max<int>(S().screen.ScreenColumns, kCallChainLineSize)) + 1);
        for (int n = 0; n < kCallChainUsed; ++n) {
            std::fill(line.begin(), line.end(), 0);
            CaptureBegin(line.data());
            ConsolePutChar(' ');
            const int r = StackUnwindStep(kUnwindLine | kUnwindWithPosition);
            CaptureEnd();
            if (r == 0) break;
            std::string text(line.data());
            if (text.size() > kCallChainLineSize - 1) text.resize(kCallChainLineSize - 1);
            w.CallChainBuffer.push_back(text);
            if (w.WalkStop) break;
        }
    });
    if (S().interp.OutputCapture) CaptureEnd();
    S().interp.CommandBuffer = savedBuffer;
    S().interp.ScanPointer = savedScan;
    PendingMessage() = 0;
    return static_cast<int>(w.CallChainBuffer.size());
}

void CallChainLine(char* buffer, int n) {
    const StackWalkState& w = StackWalk();
    if (n < 0 || n >= static_cast<int>(w.CallChainBuffer.size())) {
        buffer[0] = 0;
        return;
    }
    const std::string& s = w.CallChainBuffer[static_cast<size_t>(n)];
    std::memcpy(buffer, s.c_str(), s.size() + 1);
}

void StackWindowLine(char* buffer, int n) {
    buffer[0] = 0;
    std::string out;
    RunUnderErrorTrap([&] {
        StackWalkState& w = StackWalk();
        SnapshotFrameRegisters();
        out = " SP";
        out += n > 0 ? FormatToString("+%3x", static_cast<uint32_t>(4 * n)) : std::string("    ");
        const uint32_t address = w.WalkSp + 4 * static_cast<uint32_t>(n);
        if (w.StackViewOptions & 2) out += "[" + Hex8(address) + "]";
        out += " : ";
        if (Running()) {
            out += "FFFFFFFF";
            return;
        }
        uint16_t& status = S().memory.MapStatus;
        const uint16_t saved = status;
        status = 0;
        const uint32_t word = Word(address);
        const bool failed = status != 0;
        status = saved;
        if (failed) {
            out += "????????";
            return;
        }
        out += Hex8(word);
        if (StackWalk().StackViewOptions & 1) {
            if (auto text = AddressToSymbolText(word, true)) out += " " + *text;
        }
    });
    PendingMessage() = 0;
    const size_t cap = static_cast<size_t>(S().screen.ScreenColumns);
    if (out.size() > cap) out.resize(cap);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
}

int FunctionBoundsAtPc(int mode, uint32_t result[2]) {
    SymbolState& st = Symbols();
    StackWalkState& w = StackWalk();
    const uint32_t pc = ExprTarget().RegisterValue(32);
    if (mode == 1) {
        if (st.ModuleCount == 0) return 0;
        const uint32_t first = st.CurrentModule >= 0 ? static_cast<uint32_t>(st.CurrentModule) : 0;
        for (uint32_t k = 0; k < st.ModuleCount; ++k) {
            const uint32_t m = (first + k) % st.ModuleCount;
            ModuleRecord& rec = st.Modules.At(m);
            if (rec.LineCount == 0 || pc < rec.LowestAddress || pc > rec.HighestAddress) continue;
            result[0] = rec.LowestAddress;
            result[1] = rec.HighestAddress - rec.LowestAddress + 1;
            w.BoundsName = NameHandleToText(rec.FileName);
            return 1;
        }
        return 0;
    }
    bool found = false;
    uint32_t start = 0, size = 0;
    if (const uint32_t pos = SymbolByAddress(pc)) {
        const GlobalSymbol& g = SortedGlobalAt(pos - 1);
        start = g.Address;
        size = 1024;
        for (uint32_t p = pos; p < st.GlobalCount; ++p) {
            const GlobalSymbol& next = SortedGlobalAt(p);
            if (next.Address > start) {
                size = next.Address - start;
                break;
            }
        }
        w.BoundsName = GlobalName(g);
        found = true;
    }
    if (FunctionScopeOf(pc) && st.FunctionBlock) {
        const ScopeRecord& f = ScopeAt(st.FunctionBlock - 1);
        const uint32_t s = static_cast<uint32_t>(f.Location);
        if (s != 0xFFFFFFFF && (!found || s > start)) {
            start = s;
            size = static_cast<uint32_t>(f.Extent);
            w.BoundsName = NameHandleToText(f.Name);
            found = true;
        }
    }
    if (!found) return 0;
    result[0] = start;
    result[1] = size;
    return 1;
}

void PadLine() {
    const uint16_t columns = S().screen.ScreenColumns;
    for (int i = 0; i < columns && S().screen.CursorColumn + 1 < columns; ++i) ConsolePutChar(' ');
}

void InstallStackWalkHooks() {
    Symbols().InnermostBlockOf = [](uint32_t codeAddress) -> uint32_t {
        StackWalk().FrameSelected = false;
        if (const uint32_t block = LocalsFrameBase(codeAddress)) return block;
        StackWalk().FrameSelected = false;
        return FunctionScopeOf(codeAddress);
    };
    S().expr.SelectedFrameRegister = [](int reg, uint32_t& value, uint32_t& slot) {
        const StackWalkState& w = StackWalk();
        if (!w.FrameSelected) return false;
        value = w.FrameRegisters[static_cast<size_t>(reg & 31)];
        slot = w.FrameRegisterSlots[static_cast<size_t>(reg & 31)];
        return true;
    };
}

}  // namespace orv
