/*
 * Rebuilds the callers of a stopped program from its registers, its stack and the machine code of
 * function prologues. The shared StackWalkState is the cursor: SnapshotFrameRegisters loads it
 * from the target, then StackUnwindStep finds the function, decodes its prologue and replaces PC,
 * SP and FP with the caller's. The stop line, the call chain, argument access and the search for a
 * local's frame all drive that step, once or until WalkStop. A walk needs a fresh snapshot and a
 * cleared WalkStop, and it overwrites the results of the one before. Stack window lines, function
 * bounds and the symbol hooks build on the same state.
 */
#include "target/stack/stack_walk.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/session_state.h"
#include "program/expr/expr_target.h"
#include "program/symbols/globals.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/type_records.h"
#include "program/values/print_commands.h"
#include "program/values/value_print.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"
#include "target/run/run_state.h"
#include "target/v830/hex_text.h"
#include "target/v830/v830_predicates.h"

namespace orv {

StackWalkState& StackWalk() { return S().stack; }

namespace {

// Tool-chain mode 1 may set up r28 from sp whatever the frame register.
constexpr unsigned kAlternateFrameRegister = 28;
// A prologue is short; a damaged one must not be read for ever.
constexpr int kPrologueLimit = 64;

uint16_t Half(uint32_t a) { return ExprTarget().ReadHalf(a); }
uint32_t Word(uint32_t a) { return ExprTarget().ReadWord(a); }

int Mode() { return S().options.ToolChainMode; }
int FpRegister() { return S().options.FramePointerRegister; }

// The register of the frame-setup patterns: 3 stands for r29.
int FrameSetupRegister() { return FpRegister() == 3 ? 29 : FpRegister(); }

// Accepts a setup of the configured frame register or of r28, since mode 1 may use either.
bool IsFrameSetupAt(uint32_t pc) {
    const uint16_t h = Half(pc);
    return IsFrameSetup(h, static_cast<unsigned>(FrameSetupRegister())) || IsFrameSetup(h, kAlternateFrameRegister);
}

uint32_t LengthAt(uint32_t pc) { return InstructionLength(Half(pc), Half(pc + 2)); }

// Tool-chain mode 3 starts functions with branches to their prologue. Its
// stubs only jump forward, by a BR within 256 bytes or a JR within 64 KB,
// and are read that way: the low 8 bits of BR's displacement, and JR only
// while its displacement fits the second halfword.
uint32_t FollowBranches(uint32_t pc) {
    // Eight hops at most, so stubs that lead back to themselves cannot hang the walk; a BR with
    // displacement 0 leaves pc unchanged and simply uses up the rounds.
    for (int i = 0; i < 8; ++i) {
        const uint16_t h = Half(pc);
        if (IsBranchAlways(h)) {
            // The mask turns a negative displacement into a forward one: -2 becomes 0xFE, 254
            // bytes ahead.
            pc += static_cast<uint32_t>(BranchDisplacement(h)) & 0xFF;
            continue;
        }
        if (!IsJump(h)) break;
        const int32_t d = JumpDisplacement(h, Half(pc + 2));
        if (d < 0 || d > 0xFFFF) break;
        pc += static_cast<uint32_t>(d);
    }
    return pc;
}

// The two-instruction allocation "MOVEA imm16,r0,r1; SUB r1,sp": the frame
// size and the length of the pair.
bool IsMoveaSub(uint32_t pc, uint32_t& imm, uint32_t& length) {
    // The outputs are written on a match alone, so callers set them to 0 first and test the
    // result. The size is read as an unsigned halfword, and the length spans both instructions: 4
    // + 2 = 6 bytes.
    if (!IsFrameSizeLoad(Half(pc))) return false;
    const uint32_t second = pc + LengthAt(pc);
    if (!IsFrameSizeSubtract(Half(second))) return false;
    imm = Half(pc + 2);
    length = second + LengthAt(second) - pc;
    return true;
}

// A single allocation instruction at pc: its amount and length.
bool IsAllocationAt(uint32_t pc, int32_t& amount, uint32_t& length) {
    // The amount is signed as the instruction adds it to sp. With -16, a caller adds it to see the
    // frame that will be made (0x1000 to 0xFF0) or subtracts it to undo one already made (0xFF0 to
    // 0x1000).
    const uint16_t h = Half(pc);
    if (!IsStackAllocation(h)) return false;
    const uint16_t second = Half(pc + 2);
    amount = StackAllocationAmount(h, second);
    length = InstructionLength(h, second);
    return true;
}

// Drops one leading underscore and ignores case: main, _main and _MAIN match, __main does not.
bool IsMainName(std::string name) {
    if (!name.empty() && name[0] == '_') name.erase(0, 1);
    if (name.size() != 4) return false;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "MAIN";
}

// The entry the loaders start a program at: nothing called it, so no frame
// lies beyond it, whatever lp and the stack still hold from a run before
// the load or the reset.
bool IsEntryName(const std::string& name) {
    // One to three underscores and then exactly start: _start matches, start and _start2 do not. A
    // name with nothing but underscores gives npos, which fails the upper limit before compare
    // could be called with it.
    const size_t underscores = name.find_first_not_of('_');
    return underscores >= 1 && underscores <= 3 && name.compare(underscores, std::string::npos, "start") == 0;
}

// A word of the stack that can be read (inside the memory map); the map
// status is left as it was.
bool Readable(uint32_t a) {
    const MapStatusKeeper keep;
    return IsMapped(a) != 0;
}

bool InCode(uint32_t a) {
    const SymbolState& st = Symbols();
    // The sum is made in 64 bits so that code ending at the top of memory does not wrap: start
    // 0xFFFF0000 with size 0x10000 still holds 0xFFFFFFFF.
    return a >= st.CodeStart && static_cast<uint64_t>(a) < static_cast<uint64_t>(st.CodeStart) + st.CodeSize;
}

// Reads the count byte that follows a 'd' in the function's type record; the byte at offset 2
// decides whether that pair stands at 7 or at 2. A short record, another kind of record or a
// missing 'd' counts as no parameters.
uint32_t ParamCountOf(TypeIndex function) {
    std::span<const uint8_t> rec = TypeRecordData(function);
    if (rec.size() < 4 || rec[0] != kRecFunction) return 0;
    const size_t d = rec[2] == kEntryType ? 7 : 2;
    if (d + 1 < rec.size() && rec[d] == 'd') return rec[d + 1];
    return 0;
}

}  // namespace

// A call can be the last instruction of its function, and its return address then belongs to the
// next one. Return address 0x1040 is looked up as 0x103F, inside the call, while a stopped PC is
// looked up as it is.
uint32_t FrameLookupAddress() {
    const StackWalkState& w = StackWalk();
    return w.WalkPcIsReturn ? w.WalkPc - 1 : w.WalkPc;
}

bool StackWalkAvailable() { return Mode() != 16; }

// Restarts the walk at the stopped frame; register 32 is the PC. A slot of 0 means that no stack
// copy of the register has been found. WalkStop is not reset here, so the walking callers clear it
// themselves.
void SnapshotFrameRegisters() {
    StackWalkState& w = StackWalk();
    ExprTargetAccess& t = ExprTarget();
    w.WalkPc = t.RegisterValue(32);
    w.WalkSp = t.RegisterValue(3);
    w.WalkFp = t.RegisterValue(FpRegister() & 31);
    for (int r = 0; r < 32; ++r) w.FrameRegisters[static_cast<size_t>(r)] = t.RegisterValue(r);
    w.FrameRegisterSlots.fill(0);
    w.WalkPcIsReturn = false;
}

// Takes the nearest global symbol and the enclosing function scope as candidates and lets the
// later start win, the symbol on a tie. With a symbol at 0x1000 and a scope at 0x1200, address
// 0x1210 belongs to the scope's function. Returns 0 and leaves the walk state alone when there is
// neither.
int FindFunctionAt(uint32_t address) {
    StackWalkState& w = StackWalk();
    SymbolState& st = Symbols();
    bool haveSymbol = false, haveScope = false;
    uint32_t symbolStart = 0, scopeStart = 0;
    GlobalSymbol symbol;
    // Positions are 1-based with 0 for none, hence the pos - 1.
    if (const uint32_t pos = SymbolByAddress(address)) {
        symbol = SortedGlobalAt(pos - 1);
        symbolStart = symbol.Address;
        haveSymbol = true;
    }
    uint32_t block = FunctionScopeOf(address);
    // The function's block is left in the symbol state by the scope lookup, so it is read after
    // that call and only if the lookup succeeded.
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
        // The scope found starts before the symbol, so it describes another function; its
        // variables must not be listed for this one.
        if (haveScope && scopeStart != symbolStart) w.FunctionBlock = 0;
    }
    return 1;
}

// Moves the walk one frame outwards. Afterwards WalkPc, WalkSp and WalkFp describe the caller,
// while the function fields and WalkFrameBase still describe the frame just left. Returns 0 if no
// function is found, 1 for the locals and line modes, otherwise the parameter count plus 1.
int StackUnwindStep(int mode) {
    StackWalkState& w = StackWalk();
    SymbolState& st = Symbols();
    const uint32_t lookup = FrameLookupAddress();
    if (!FindFunctionAt(lookup)) return 0;
    // The position flag lies above the low byte, so it is taken before the mask removes it.
    const bool withPosition = (mode & kUnwindWithPosition) != 0;
    mode &= 0xFF;
    // Formatted now because WalkPc is about to become the caller's address.
    w.FrameSymbolText = FormatSymbolText(w.FunctionName, static_cast<int32_t>(w.WalkPc - w.FunctionStart),
                                         withPosition, w.WalkPc, lookup);
    st.ParamCount = 0;
    w.WalkFrameBase = 0;
    if (w.FrameDescriptor) st.ParamCount = static_cast<uint16_t>(ParamCountOf(w.FrameDescriptor));
    const int tc = Mode();
    w.WalkSaveOffset = 4;
    uint32_t pc = w.FunctionStart;
    if (w.WalkPc == w.FunctionStart) {
        // Nothing of the prologue has run: the caller's frame is intact.
        st.ParamsOnly = 1;
        // Before the first instruction the return address is still in lp and sp is still the
        // caller's, so WalkSp stays as it is.
        const uint32_t returnAddress = w.FrameRegisters[31];
        w.WalkFrameBase = w.WalkSp;
        if (tc == 3) {
            pc = FollowBranches(pc);
            uint32_t imm = 0, length = 0;
            if (IsMoveaSub(pc, imm, length)) w.WalkFrameBase -= imm;
        } else {
            int32_t amount = 0;
            uint32_t length = 0;
            if (IsAllocationAt(pc, amount, length)) {
                // Works out the base the frame will have once its allocation has run.
                w.WalkFrameBase += static_cast<uint32_t>(amount);
                pc += length;
            }
            if (tc == 1) {
                for (int i = 0; i < kPrologueLimit && IsStoreToSp(Half(pc)); ++i) pc += LengthAt(pc);
                if (IsFrameSetupAt(pc) && FpRegister() == 3) w.WalkSaveOffset = 8;
                // In mode 1 an allocated frame has its base just below the caller's sp instead: sp
                // 0x1000 gives 0xFFC, or 0xFF8 with the frame setup.
                if (w.WalkFrameBase != w.WalkSp) w.WalkFrameBase = w.WalkSp - w.WalkSaveOffset;
            }
        }
        w.WalkPc = returnAddress;
    } else {
        st.ParamsOnly = 0;
        // Stands unless the store loop below finds that the prologue saved lp.
        uint32_t returnAddress = w.FrameRegisters[31];
        w.WalkFrameBase = w.WalkFp;
        const uint32_t spBefore = w.WalkSp;
        if (tc == 3) {
            pc = FollowBranches(pc);
            uint32_t imm = 0, length = 0;
            if (IsMoveaSub(pc, imm, length)) {
                w.WalkSp += imm;
                pc += length;
            }
        } else {
            int32_t amount = 0;
            uint32_t length = 0;
            if (IsAllocationAt(pc, amount, length)) {
                // Undoes the allocation, which brings back the caller's sp.
                w.WalkSp -= static_cast<uint32_t>(amount);
                pc += length;
            }
        }
        // Reads the saved registers from the frame, up to the first instruction that is no store
        // to sp. With base 0xFF0 and displacement 12 the slot is 0xFFC; lp found there gives the
        // return address, and the frame register gives the caller's frame pointer.
        for (int i = 0; i < kPrologueLimit; ++i) {
            const uint16_t h = Half(pc);
            if (!IsStoreToSp(h)) break;
            const unsigned reg = StoredRegister(h);
            const uint32_t slot = w.WalkFrameBase + (Half(pc + 2) & ~3u);
            if (reg == kRegLp) returnAddress = Word(slot);
            if (reg == static_cast<unsigned>(FpRegister())) w.WalkFp = Word(slot);
            pc += LengthAt(pc);
        }
        // With sp itself as the frame register, the caller's frame pointer is its sp, which is
        // known once the allocation has been undone.
        if (FpRegister() == 3) w.WalkFp = w.WalkSp;
        if (tc == 1) {
            if (IsFrameSetupAt(pc) && FpRegister() == 3) w.WalkSaveOffset = 8;
            // Comes after the store loop, whose slots are relative to the old base. An unchanged
            // sp means no allocation was found, and the base stays.
            if (w.WalkSp != spBefore) w.WalkFrameBase = w.WalkSp - w.WalkSaveOffset;
        }
        w.WalkPc = returnAddress;
    }
    w.WalkPcIsReturn = true;
    const bool entry = IsEntryName(w.FunctionName);
    // Stops after this frame, not before it, so main or the entry still gets its own line.
    if (IsMainName(w.FunctionName) || entry) w.WalkStop = 1;
    // A return address outside the program: look further up the stack for
    // a word that is one.
    for (int n = 0; !InCode(w.WalkPc) && w.WalkStop == 0; ++n) {
        if (n >= kReturnScanWords) {
            w.WalkStop = 1;
            break;
        }
        // Each word tried is also stepped over: if sp is 0xFF8 and the word at 0xFFC is the first
        // inside the code, WalkSp ends at 0x1000, just above the return address.
        const uint32_t at = w.WalkSp & ~3u;
        if (!Readable(at)) {
            w.WalkStop = 1;
            break;
        }
        w.WalkPc = Word(at);
        w.WalkSp += 4;
    }
    if (mode == kUnwindLocals) return 1;
    // The extra 1 keeps a function without parameters (1) apart from a failure (0).
    if (mode != kUnwindLine) return st.ParamCount + 1;

    std::string text = w.FrameSymbolText;
    // The leading 0xFF byte stays and the underscore behind it goes.
    if (text.size() >= 2 && static_cast<uint8_t>(text[0]) == 0xFF && text[1] == '_') text.erase(1, 1);
    ConsolePutString(text);
    ConsolePutChar('(');
    if (w.FrameDescriptor && w.FunctionBlock) {
        // The variable listing takes its frame from the symbol state, so that state is lent to the
        // frame just left and put back after the listing.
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
    } else if (!entry) {
        // Without a description of the parameters: the words above the
        // stack pointer that can be read; one outside the map is no
        // argument, and neither is any after it. The entry has none: what
        // lies above its stack pointer was left by an earlier run.
        for (int i = 0; i < 10; ++i) {
            // WalkSp is already the caller's here, so word i lies at WalkSp + 4 * i.
            const uint32_t at = w.WalkSp + 4 * static_cast<uint32_t>(i);
            if (OutputLineFull() || !Readable(at)) break;
            if (i) ConsolePutChar(',');
            ConsolePrintf("%08lx", Word(at));
        }
    }
    ConsolePutChar(')');
    return 1;
}

// Returns 0 if the PC is in no known function, otherwise the parameter count plus 1. It leaves
// WalkPc and WalkSp at the caller, where UnwoundReturnAddress and FrameArgument read them.
int UnwindCurrentFrame() {
    // The walk reads where it can and stops at the map's edge; a map miss
    // on the way is no error of the command that asked (a pending one would
    // keep the next run from starting), nor a failed read of the
    // expression that asked.
    const MapStatusKeeper keep;
    const ExprReadKeeper keepRead;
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

// Holds the return address after an unwind step; straight after a snapshot it is still the stopped
// PC.
uint32_t UnwoundReturnAddress() { return StackWalk().WalkPc; }

bool PrintStopUnwindLine() {
    if ((S().run.RunState & kRunRunning) || !StackWalkAvailable()) return false;
    const MapStatusKeeper keep;
    StackWalkState& w = StackWalk();
    SnapshotFrameRegisters();
    // Tested before anything is printed, so a false result leaves no half line on the console.
    if (!FindFunctionAt(w.WalkPc)) return false;
    w.WalkStop = 0;
    const auto savedBuffer = S().interp.CommandBuffer;
    const char* savedScan = S().interp.ScanPointer;
    ConsolePutString("\n  ");
    // A parameter that cannot be read ends this line, not the report.
    RunUnderErrorTrap([] { StackUnwindStep(kUnwindLine); });
    S().interp.CommandBuffer = savedBuffer;
    S().interp.ScanPointer = savedScan;
    PendingMessage() = 0;
    return true;
}

// Needs the frame unwound first, so that WalkSp is the caller's: argument 2 at sp 0x1000 is the
// word at 0x1008.
uint32_t FrameArgument(int n) { return Word(StackWalk().WalkSp + 4 * static_cast<uint32_t>(n)); }

namespace {

bool Running() { return (S().run.RunState & kRunRunning) != 0; }

// The registers a frame saved in its prologue, up to the PC it stopped at.
void RecordSavedRegisters(uint32_t functionStart, uint32_t upTo, uint32_t frameBase) {
    StackWalkState& w = StackWalk();
    uint32_t pc = functionStart;
    if (Mode() == 3) {
        pc = FollowBranches(pc);
        uint32_t imm = 0, length = 0;
        if (IsMoveaSub(pc, imm, length)) pc += length;
    } else {
        int32_t amount = 0;
        uint32_t length = 0;
        if (IsAllocationAt(pc, amount, length)) pc += length;
    }
    // Stores at or beyond upTo have not run in this frame, so those registers keep the values they
    // had.
    for (int i = 0; i < kPrologueLimit && pc < upTo; ++i) {
        // A frame setup may stand between the stores; it is stepped over so that the stores after
        // it are still found.
        if (IsFrameSetupAt(pc)) {
            pc += LengthAt(pc);
            continue;
        }
        const uint16_t h = Half(pc);
        if (!IsStoreToSp(h)) break;
        const size_t reg = StoredRegister(h);
        const uint32_t slot = frameBase + (Half(pc + 2) & ~3u);
        // The slot is kept beside the value so that SelectedFrameRegister can also tell where in
        // memory the register lies.
        w.FrameRegisterSlots[reg] = slot;
        w.FrameRegisters[reg] = Word(slot);
        pc += LengthAt(pc);
    }
}

}  // namespace

// Walks outwards from the stopped frame to the first one whose function holds address, so in a
// recursion the innermost activation is used. On success it sets the frame base and returns the
// scope at that frame's own PC; 0 means the function is not in the chain.
uint32_t LocalsFrameBase(uint32_t address) {
    if (Running() || !StackWalkAvailable()) return 0;
    const MapStatusKeeper keep;
    const ExprReadKeeper keepRead;
    StackWalkState& w = StackWalk();
    if (!FindFunctionAt(address)) return 0;
    // Kept in a local because each unwind step overwrites FunctionStart.
    const uint32_t wanted = w.FunctionStart;
    w.WalkStop = 0;
    SnapshotFrameRegisters();
    for (int i = 0; i < kLocalsFrameLimit; ++i) {
        // The step replaces PC, sp and the return flag, so this frame's values are taken
        // beforehand.
        const uint32_t pc = w.WalkPc;
        const uint32_t lookup = FrameLookupAddress();
        const uint32_t spBefore = w.WalkSp;
        if (!StackUnwindStep(kUnwindLocals)) return 0;
        if (w.FunctionStart == wanted) {
            Symbols().FrameBase = w.WalkFrameBase;
            Symbols().FrameBaseKnown = true;
            // The stopped frame uses the live registers; any frame further out uses the rebuilt
            // ones.
            w.FrameSelected = i > 0;
            return FunctionScopeOf(lookup);
        }
        // An unchanged PC means the walk makes no progress.
        if (w.WalkStop || w.WalkPc == pc) return 0;
        // Done once this frame is ruled out, so that at a match the registers are those the
        // matching frame sees, with the saves of the frames inside it undone. Without a frame
        // base, the sp from before the step stands in.
        RecordSavedRegisters(w.FunctionStart, pc, w.WalkFrameBase ? w.WalkFrameBase : spBefore);
        // The caller sees the unwound stack pointer.
        w.FrameRegisters[3] = w.WalkSp;
    }
    return 0;
}

// Fills CallChainBuffer with the stopped frame at index 0 and its callers after it, and returns
// the number of lines. While the program runs the chain is empty.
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
            // The capture sends the step's console output into line, so the chain is formatted by
            // the same code as the stop report.
            CaptureBegin(line.data());
            ConsolePutChar(' ');
            const int r = StackUnwindStep(kUnwindLine | kUnwindWithPosition);
            CaptureEnd();
            if (r == 0) break;
            std::string text(line.data());
            // Cuts the text to 199 characters, which leaves room for the terminator in a 200-byte
            // line.
            if (text.size() > kCallChainLineSize - 1) text.resize(kCallChainLineSize - 1);
            w.CallChainBuffer.push_back(text);
            // Tested after the line is stored, so the frame that ends the walk is part of the
            // chain.
            if (w.WalkStop) break;
        }
    });
    // An error inside the step skips the CaptureEnd in the loop, so a capture still open is closed
    // here. The lines stored before it are kept.
    if (S().interp.OutputCapture) CaptureEnd();
    S().interp.CommandBuffer = savedBuffer;
    S().interp.ScanPointer = savedScan;
    PendingMessage() = 0;
    return static_cast<int>(w.CallChainBuffer.size());
}

// The buffer must hold kCallChainLineSize bytes. An index outside the chain gives an empty string.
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
        // Both forms take four characters, which keeps the columns aligned: n = 3 gives "+  c",
        // the offset 12 in hex.
        out += n > 0 ? FormatToString("+%3x", static_cast<uint32_t>(4 * n)) : std::string("    ");
        const uint32_t address = w.WalkSp + 4 * static_cast<uint32_t>(n);
        if (w.StackViewOptions & 2) out += "[" + Hex8(address) + "]";
        out += " : ";
        // A running target's memory is not read; a fixed filler takes the place of the word.
        if (Running()) {
            out += "FFFFFFFF";
            return;
        }
        uint16_t& status = S().memory.MapStatus;
        const uint16_t saved = status;
        // Cleared first so that a nonzero value can come from this read alone; the earlier status
        // is put back right after.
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
    // The line is cut to the screen width, so the buffer needs ScreenColumns + 1 bytes.
    const size_t cap = static_cast<size_t>(S().screen.ScreenColumns);
    if (out.size() > cap) out.resize(cap);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
}

// Mode 1 gives the bounds of the module at the PC, other modes those of the function: start in
// result[0], size in bytes in result[1], name in BoundsName. On 0 neither result nor BoundsName is
// changed.
int FunctionBoundsAtPc(int mode, uint32_t result[2]) {
    SymbolState& st = Symbols();
    StackWalkState& w = StackWalk();
    const uint32_t pc = ExprTarget().RegisterValue(32);
    if (mode == 1) {
        if (st.ModuleCount == 0) return 0;
        const uint32_t first = st.CurrentModule >= 0 ? static_cast<uint32_t>(st.CurrentModule) : 0;
        // Starts with the current module and wraps round: with 5 modules and current 3 the order
        // is 3, 4, 0, 1, 2.
        for (uint32_t k = 0; k < st.ModuleCount; ++k) {
            const uint32_t m = (first + k) % st.ModuleCount;
            ModuleRecord& rec = st.Modules.At(m);
            if (!ModuleHoldsAddress(rec, pc)) continue;
            result[0] = rec.LowestAddress;
            // The highest address is inclusive, hence the + 1: 0x1000 to 0x1FFF is 0x1000 bytes.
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
        // The size used when no symbol lies above this one; otherwise the distance to the next
        // higher address counts. Symbols sharing the start address are passed over, as they would
        // give size 0.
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
        // A scope that starts later is the closer match, and its recorded extent replaces the
        // estimate from the symbols.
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

// Stops with the cursor in the last column, 79 of 80, without filling it. The count also ends the
// loop if the cursor does not move.
void PadLine() {
    const uint16_t columns = S().screen.ScreenColumns;
    for (int i = 0; i < columns && S().screen.CursorColumn + 1 < columns; ++i) ConsolePutChar(' ');
}

// Lets symbol and expression code see the frame of a caller without calling the walk directly. The
// block lookup has to run first, since it decides whether a caller frame is selected for the
// register hook.
void InstallStackWalkHooks() {
    Symbols().InnermostBlockOf = [](uint32_t codeAddress) -> uint32_t {
        StackWalk().FrameSelected = false;
        // Without a live frame for the function, the plain scope at the address is returned and no
        // caller's registers are in use.
        if (const uint32_t block = LocalsFrameBase(codeAddress)) return block;
        StackWalk().FrameSelected = false;
        return FunctionScopeOf(codeAddress);
    };
    S().expr.SelectedFrameRegister = [](int reg, uint32_t& value, uint32_t& slot) {
        const StackWalkState& w = StackWalk();
        if (!w.FrameSelected) return false;
        // A slot of 0 means the value did not come from the stack.
        value = w.FrameRegisters[static_cast<size_t>(reg & 31)];
        slot = w.FrameRegisterSlots[static_cast<size_t>(reg & 31)];
        return true;
    };
}

bool CurrentFrameArgument(int n, uint32_t& value) {
    if (!StackWalkAvailable()) return false;
    // A failed unwind gives count -1, so the range check below rejects any n; with 2 parameters
    // the result is 3 and n may be 0 or 1.
    const int count = UnwindCurrentFrame() - 1;
    if (n < 0 || n >= count) return false;
    value = FrameArgument(n);
    return true;
}

}  // namespace orv
