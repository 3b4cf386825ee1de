/*
 * Carries the evaluator's reads and writes to the target, and remembers when a read had no memory
 * behind it. Each read first checks its address and may set ReadFailed in the session's expression
 * state, then goes ahead regardless. ExprEvaluate clears that mark before parsing and turns it
 * into kExprNoValue afterwards. Writes pass straight through without touching it.
 */
#include "program/expr/expr_target.h"

#include "engine/session_state.h"
#include "target/memory/memory_commands.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"
#include "target/registers/register_table.h"

namespace orv {

namespace {

// A read outside the memory map gives all ones, which is no value of the
// program: the evaluation that made it has none. The map status itself is
// left to the read, which reports it as it always does.
void NoteUnmapped(uint32_t address) {
    const MapStatusKeeper keep;
    // A mapped address leaves the mark alone, so a later good read cannot hide an earlier bad one.
    if (IsMapped(address) == 0) S().expr.ReadFailed = true;
}

}  // namespace

uint8_t ExprTargetAccess::ReadByte(uint32_t address) {
    NoteUnmapped(address);
    return ReadTargetByte(address);
}
uint16_t ExprTargetAccess::ReadHalf(uint32_t address) {
    NoteUnmapped(address);
    return ReadTargetHalf(address);
}
uint32_t ExprTargetAccess::ReadWord(uint32_t address) {
    NoteUnmapped(address);
    return ReadTargetWord(address);
}
void ExprTargetAccess::WriteByte(uint32_t address, uint8_t value) { WriteTargetByte(address, value); }
void ExprTargetAccess::WriteHalf(uint32_t address, uint16_t value) { WriteTargetHalf(address, value); }
void ExprTargetAccess::WriteWord(uint32_t address, uint32_t value) { WriteTargetWord(address, value); }
void ExprTargetAccess::WriteDouble(uint32_t address, double value) { WriteTargetDouble(address, value); }

uint32_t ExprTargetAccess::RegisterValue(int index) {
    // The orv:: is needed: unqualified, the name would find this method and recurse.
    return index >= 0 && index <= kPcIndex ? orv::RegisterValue(index) : 0;
}

void ExprTargetAccess::SetRegisterValue(int index, uint32_t value) {
    if (index >= 0 && index <= kPcIndex) orv::RegisterValue(index) = value;
}

uint32_t ExprTargetAccess::FrameRegister(int reg) {
    uint32_t value = 0, slot = 0;
    // Without a hook, or when it returns false, the live register is used, through the virtual
    // RegisterValue an installed access may override.
    if (S().expr.SelectedFrameRegister && S().expr.SelectedFrameRegister(reg, value, slot)) return value;
    return RegisterValue(reg);
}

uint32_t ExprTargetAccess::FrameRegisterSlot(int reg) {
    uint32_t value = 0, slot = 0;
    if (S().expr.SelectedFrameRegister && S().expr.SelectedFrameRegister(reg, value, slot)) return slot;
    return 0;
}

ExprReadKeeper::ExprReadKeeper() : saved_(S().expr.ReadFailed) {}
// Puts back the earlier mark, set or not, so keepers can nest.
ExprReadKeeper::~ExprReadKeeper() { S().expr.ReadFailed = saved_; }

ExprTargetAccess& ExprTarget() {
    ExprState& e = S().expr;
    return e.TargetAccess ? *e.TargetAccess : e.DefaultTarget;
}

}  // namespace orv
