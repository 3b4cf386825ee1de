#include "program/readers/dwarf2_location.h"

#include "program/readers/object_file.h"

namespace orv {

bool Dwarf2Location(std::span<const uint8_t> block, Dwarf2Place& place) {
    ByteCursor c(block);
    while (!c.AtEnd()) {
        const uint8_t op = c.U8();
        if (op == 0x03) {
            place.Kind = 3;
            place.Location = static_cast<int32_t>(c.U32());
            place.Seen = true;
        } else if (op == 0x10 || op == 0x23) {
            place.Location = static_cast<int32_t>(c.Uleb());
            place.Seen = true;
        } else if (op == 0x11) {
            place.Location = c.Sleb();
            place.Seen = true;
        } else if (op >= 0x50 && op <= 0x6F) {
            place.Kind = 5;
            place.Location = op - 0x50;
            place.Seen = true;
        } else if (op >= 0x70 && op <= 0x8F) {
            place.BaseRegister = op - 0x70 + 1;
            place.Location = c.Sleb();
            place.Seen = true;
        } else if (op == 0x90) {
            place.Kind = 5;
            place.Location = static_cast<int32_t>(c.Uleb());
            place.Seen = true;
        } else if (op == 0x91) {
            place.Location = c.Sleb();
            place.Seen = true;
        } else if (op == 0x93) {
            break;
        } else if (op <= 0x02 || op == 0x04 || op == 0x05 || op == 0x07 || op >= 0x96) {
            // One byte, nothing to keep.
        } else {
            return false;
        }
        if (c.Failed()) return false;
    }
    return true;
}

}  // namespace orv
