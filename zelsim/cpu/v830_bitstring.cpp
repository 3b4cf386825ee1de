// Bit-string instructions. The registers describe the part of the string
// not yet processed: r30 source word address, r27 source bit offset, r29
// destination word address (the searches count skipped bits in it instead),
// r26 destination bit offset, r28 length in bits. Each execution processes a
// bounded number of bits and updates the registers, so a long string runs as
// several passes of the same instruction and interrupts can come in between,
// exactly as a restart after an interrupt would continue it.
#include <algorithm>

#include "v830_exec.h"

namespace zelsim {
namespace {

constexpr uint32_t kBitsPerPass = 1u << 16;

}  // namespace

template <unsigned Mode>
int V830Exec::bitString(V830Op op) {
    uint32_t* const r = c.r_;
    uint32_t budget = kBitsPerPass;
    // The word addresses are word aligned and the bit offsets five bits
    // wide, as the instructions read them; the registers keep that form.
    r[30] &= ~3u;
    r[27] &= 31;

    const bool search = op == V830Op::SCH0BSU || op == V830Op::SCH0BSD ||
                        op == V830Op::SCH1BSU || op == V830Op::SCH1BSD;
    if (search) {
        const uint32_t want = (op == V830Op::SCH1BSU || op == V830Op::SCH1BSD) ? 1 : 0;
        const bool up = op == V830Op::SCH0BSU || op == V830Op::SCH1BSU;
        while (r[28] != 0) {
            if (budget == 0) return 0;
            uint32_t word;
            if (!load<Mode>(r[30], 4, word)) return -1;
            // Examine the bits of this word; the registers advance with each
            // one so that they are exact whenever the pass ends.
            for (;;) {
                const uint32_t offset = r[27] & 31;
                const uint32_t bit = (word >> offset) & 1;
                bool nextWord;
                if (up) {
                    nextWord = offset == 31;
                    r[27] = nextWord ? 0 : offset + 1;
                    if (nextWord) r[30] += 4;
                } else {
                    nextWord = offset == 0;
                    r[27] = nextWord ? 31 : offset - 1;
                    if (nextWord) r[30] -= 4;
                }
                --r[28];
                --budget;
                if (bit == want) {
                    psw() &= ~psw::Z;  // found: the registers now point past it
                    return 1;
                }
                ++r[29];
                if (r[28] == 0 || nextWord || budget == 0) break;
            }
        }
        psw() |= psw::Z;  // not found
        return 1;
    }

    r[29] &= ~3u;
    r[26] &= 31;
    while (r[28] != 0) {
        if (budget == 0) return 0;
        const uint32_t dOff = r[26] & 31, sOff = r[27] & 31;
        const uint32_t n = std::min<uint32_t>(32 - dOff, r[28]);
        // n source bits from sOff on, possibly spanning two source words.
        uint32_t s0, s1 = 0;
        if (!load<Mode>(r[30], 4, s0)) return -1;
        if (sOff + n > 32 && !load<Mode>(r[30] + 4, 4, s1)) return -1;
        const uint64_t src = (uint64_t{s1} << 32 | s0) >> sOff;
        const uint32_t mask = (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1) << dOff;
        const uint32_t s = static_cast<uint32_t>(src << dOff) & mask;
        uint32_t d;
        if (!load<Mode>(r[29], 4, d)) return -1;
        uint32_t t;
        switch (op) {
        case V830Op::MOVBSU: t = s; break;
        case V830Op::NOTBSU: t = ~s; break;
        case V830Op::ORBSU: t = d | s; break;
        case V830Op::ANDBSU: t = d & s; break;
        case V830Op::XORBSU: t = d ^ s; break;
        case V830Op::ORNBSU: t = d | ~s; break;
        case V830Op::ANDNBSU: t = d & ~s; break;
        default: t = d ^ ~s; break;  // XORNBSU
        }
        if (!store<Mode>(r[29], 4, (d & ~mask) | (t & mask))) return -1;
        r[28] -= n;
        budget -= std::min(budget, n);
        if (dOff + n == 32) {
            r[26] = 0;
            r[29] += 4;
        } else {
            r[26] = dOff + n;
        }
        if (sOff + n >= 32) {
            r[27] = sOff + n - 32;
            r[30] += 4;
        } else {
            r[27] = sOff + n;
        }
    }
    return 1;
}

template int V830Exec::bitString<0>(V830Op);
template int V830Exec::bitString<kRunObserve>(V830Op);
template int V830Exec::bitString<kRunTrace>(V830Op);
template int V830Exec::bitString<kRunObserve | kRunTrace>(V830Op);

}  // namespace zelsim
