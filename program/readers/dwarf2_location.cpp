#include "program/readers/dwarf2_location.h"

#include "program/readers/object_file.h"
#include "program/symbols/symbol_state.h"

namespace orv {

namespace {

constexpr uint8_t kOpAddr = 0x03, kOpConstU = 0x10, kOpConstS = 0x11, kOpPlusUconst = 0x23, kOpReg0 = 0x50,
                  kOpReg31 = 0x6F, kOpBreg0 = 0x70, kOpBreg31 = 0x8F, kOpRegx = 0x90, kOpFbreg = 0x91,
                  kOpBregx = 0x92, kOpPiece = 0x93, kOpNop = 0x96;
constexpr uint32_t kLastRegister = 31;

bool SkippedByte(uint8_t op) { return op <= 0x02 || op == 0x04 || op == 0x05 || op == 0x07 || op == kOpNop; }

}  // namespace

bool Dwarf2Location(std::span<const uint8_t> block, Dwarf2Place& place) {
    ByteCursor c(block);
    bool located = false;  // an operation has named the place
    auto locate = [&](uint16_t kind, int32_t location, int32_t baseRegister) {
        place.Kind = kind;
        place.Location = location;
        place.BaseRegister = baseRegister;
        place.Seen = true;
        located = true;
    };
    while (!c.AtEnd()) {
        const uint8_t op = c.U8();
        // Operands first, so that a block cut short is told from one that
        // only computes its place.
        uint32_t u = 0;
        int32_t offset = 0;
        if (op == kOpAddr) u = c.U32();
        else if (op == kOpConstU || op == kOpPlusUconst || op == kOpRegx || op == kOpPiece) u = c.Uleb();
        else if (op == kOpConstS || op == kOpFbreg || (op >= kOpBreg0 && op <= kOpBreg31)) offset = c.Sleb();
        else if (op == kOpBregx) {
            u = c.Uleb();
            offset = c.Sleb();
        }
        if (c.Failed()) return false;

        bool known = true;
        if (op == kOpAddr) {
            known = !located;
            locate(kScopeStatic, static_cast<int32_t>(u), 0);
        } else if (op == kOpConstU || op == kOpConstS) {
            known = !located;
            locate(place.Kind, op == kOpConstU ? static_cast<int32_t>(u) : offset, place.BaseRegister);
        } else if (op == kOpPlusUconst) {
            if (!located) {
                // A member's offset on its own.
                locate(place.Kind, static_cast<int32_t>(u), place.BaseRegister);
            } else if (place.Kind == kScopeRegister) {
                // A register's value plus a constant is a value, not a place.
                known = false;
            } else {
                place.Location = static_cast<int32_t>(static_cast<uint32_t>(place.Location) + u);
            }
        } else if (op >= kOpReg0 && op <= kOpReg31) {
            known = !located;
            locate(kScopeRegister, op - kOpReg0, 0);
        } else if (op == kOpRegx) {
            known = !located && u <= kLastRegister;
            locate(kScopeRegister, static_cast<int32_t>(u), 0);
        } else if (op >= kOpBreg0 && op <= kOpBreg31) {
            known = !located;
            locate(kScopeLocal, offset, op - kOpBreg0 + 1);
        } else if (op == kOpBregx) {
            known = !located && u <= kLastRegister;
            locate(kScopeLocal, offset, static_cast<int32_t>(u) + 1);
        } else if (op == kOpFbreg) {
            known = !located;
            locate(kScopeLocal, offset, 0);
        } else if (op == kOpPiece) {
            // The first piece of a value held in several places is not the value.
            if (!c.AtEnd()) known = false;
            else break;
        } else if (!SkippedByte(op)) {
            // Stack arithmetic, dereferences, literals, branches and the
            // operations of later DWARF versions compute the place.
            known = false;
        }
        if (!known) {
            place.Kind = kScopeUnknown;
            place.Location = 0;
            place.BaseRegister = 0;
            place.Seen = true;
            return true;
        }
    }
    return true;
}

}  // namespace orv
