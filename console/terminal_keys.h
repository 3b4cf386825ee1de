// Decoding of the bytes a terminal sends for keys into the engine's key
// mailbox values: a character, a key code and modifier bits. Kept free of
// terminal calls so it can be tested on byte strings.
//
// The terminal scrolls by itself and users expect the arrow keys to recall
// history there, so Up and Down without modifiers are given the Shift bit
// (history recall in the line editor) and Shift+Up/Down lose it (scrolling
// the command output). Tab completes the word before the cursor, as
// Shift+F6 does, instead of typing a tab that looks like blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/host_text.h"

namespace orv::console {

struct KeyEvent {
    int ch = 0;         // cp932 byte (a two-byte character gives two events)
    int code = 0;       // key number of the mailbox (0 = a character)
    int modifiers = 0;  // 1 Shift, 8 Alt, 16 Ctrl
    bool operator==(const KeyEvent&) const = default;
};

inline constexpr int kShift = 1;
inline constexpr int kAlt = 8;
inline constexpr int kCtrl = 16;
// Key numbers of the mailbox that the terminal keys stand for.
inline constexpr int kKeyF6 = 103;

// Ctrl+C stops a running target as Esc does (the engine takes ^C as a stop
// only inside a busy command; at the prompt it pages the output); while
// nothing runs it keeps its own meaning.
inline KeyEvent StopKeyWhileRunning(const KeyEvent& e, bool targetRunning) {
    if (targetRunning && e.code == 0 && e.ch == 3) return {27, 0, 0};
    return e;
}

class KeyDecoder {
public:
    // Feeds bytes; complete keys come out of Take(). A lone Esc stays
    // pending until Flush() (the caller's timeout) or the next byte.
    void Feed(const std::string& bytes) {
        pending_ += bytes;
        Decode(false);
    }
    // No more bytes came in time: a pending Esc is the Esc key.
    void Flush() { Decode(true); }
    std::vector<KeyEvent> Take() {
        std::vector<KeyEvent> out;
        out.swap(events_);
        return out;
    }
    bool HasPending() const { return !pending_.empty(); }

private:
    static int ModifierBits(int xtermParam) {
        // xterm: 1 + (shift 1, alt 2, ctrl 4)
        const int m = xtermParam > 0 ? xtermParam - 1 : 0;
        int bits = 0;
        if (m & 1) bits |= kShift;
        if (m & 2) bits |= kAlt;
        if (m & 4) bits |= kCtrl;
        return bits;
    }

    void Key(int code, int mods) {
        if (code == 58 || code == 61) mods ^= kShift;  // Up/Down: history without Shift
        events_.push_back({0, code, mods});
    }

    // Key of "ESC [ n ~" sequences.
    static int TildeKey(int n) {
        switch (n) {
        case 1: case 7: return 62;   // Home
        case 2: return 56;           // Insert
        case 3: return 57;           // Delete
        case 4: case 8: return 63;   // End
        case 5: return 55;           // PgUp
        case 6: return 54;           // PgDn
        case 11: return 98; case 12: return 99; case 13: return 100; case 14: return 101;
        case 15: return 102;
        case 17: return 103; case 18: return 104; case 19: return 105; case 20: return 106; case 21: return 107;
        case 23: return 108; case 24: return 109;  // F11, F12
        default: return 0;
        }
    }

    static int FinalKey(char f) {
        switch (f) {
        case 'A': return 58;  // Up
        case 'B': return 61;  // Down
        case 'C': return 60;  // Right
        case 'D': return 59;  // Left
        case 'H': return 62;  // Home
        case 'F': return 63;  // End
        case 'P': return 98;  // F1
        case 'Q': return 99;
        case 'R': return 100;
        case 'S': return 101;
        default: return 0;
        }
    }

    // Tries to decode an escape sequence at the front; gives the bytes used,
    // 0 when incomplete, -1 when it is not a sequence.
    int DecodeEscape() {
        const std::string& p = pending_;
        if (p.size() < 2) return 0;
        const char kind = p[1];
        if (kind != '[' && kind != 'O') return -1;
        size_t i = 2;
        std::vector<int> params;
        int cur = -1;
        while (i < p.size()) {
            const char c = p[i];
            if (c >= '0' && c <= '9') {
                cur = (cur < 0 ? 0 : cur * 10) + (c - '0');
            } else if (c == ';') {
                params.push_back(cur < 0 ? 0 : cur);
                cur = -1;
            } else {
                if (cur >= 0) params.push_back(cur);
                const int mods = params.size() >= 2 ? ModifierBits(params[1]) : 0;
                // A character with modifiers the plain byte cannot carry
                // (Ctrl+0): "ESC [ 27 ; m ; c ~" and "ESC [ c ; m u".
                if (kind == '[' && c == '~' && params.size() == 3 && params[0] == 27) {
                    Character(params[2], mods);
                    return static_cast<int>(i + 1);
                }
                if (kind == '[' && c == 'u' && !params.empty()) {
                    Character(params[0], mods);
                    return static_cast<int>(i + 1);
                }
                // The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
                if (kind == '[' && c == '[' && i == 2) {
                    if (p.size() < 4) return 0;
                    const char f = p[3];
                    if (f >= 'A' && f <= 'E') Key(98 + (f - 'A'), 0);
                    return 4;
                }
                int code = 0;
                if (c == '~') code = params.empty() ? 0 : TildeKey(params[0]);
                else code = FinalKey(c);
                if (code) Key(code, mods);
                return static_cast<int>(i + 1);
            }
            ++i;
            if (i > 16) return static_cast<int>(i);  // garbage: drop it
        }
        return 0;
    }

    void Character(int c, int mods) { events_.push_back({c, 0, mods}); }

    void Decode(bool flush) {
        while (!pending_.empty()) {
            const auto b = static_cast<unsigned char>(pending_[0]);
            if (b == 0x1B) {
                if (pending_.size() == 1) {
                    if (!flush) return;
                    Character(27, 0);
                    pending_.erase(0, 1);
                    continue;
                }
                const int used = DecodeEscape();
                if (used == 0) {
                    if (!flush) return;
                    Character(27, 0);
                    pending_.erase(0, 1);
                    continue;
                }
                if (used < 0) {
                    // Alt + character.
                    Character(27, 0);
                    pending_.erase(0, 1);
                    continue;
                }
                pending_.erase(0, static_cast<size_t>(used));
                continue;
            }
            if (b == 0x7F || b == 0x08) {
                Character(8, 0);
                pending_.erase(0, 1);
                continue;
            }
            if (b == '\r' || b == '\n') {
                Character(13, 0);
                // CR LF from a paste is one Enter.
                if (b == '\r' && pending_.size() > 1 && pending_[1] == '\n') pending_.erase(0, 1);
                pending_.erase(0, 1);
                continue;
            }
            if (b == '\t') {
                events_.push_back({0, kKeyF6, kShift});
                pending_.erase(0, 1);
                continue;
            }
            if (b < 32) {
                // Control letters reach the key maps with Ctrl held.
                Character(b, kCtrl);
                pending_.erase(0, 1);
                continue;
            }
            if (b < 0x80) {
                Character(b, 0);
                pending_.erase(0, 1);
                continue;
            }
            // A UTF-8 sequence: complete it, then convert to cp932.
            const size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (pending_.size() < len) {
                if (!flush) return;
                pending_.clear();
                return;
            }
            bool ok = false;
            const std::string cp = Utf8ToCp932(pending_.substr(0, len), &ok);
            pending_.erase(0, len);
            if (!ok) continue;  // no cp932 form: dropped
            for (unsigned char c : cp) Character(c, 0);
        }
    }

    std::string pending_;
    std::vector<KeyEvent> events_;
};

}  // namespace orv::console
