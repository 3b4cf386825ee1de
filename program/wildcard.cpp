#include "program/wildcard.h"

#include "program/symbols/symbol_state.h"
#include "program/text_bytes.h"

namespace orv {

namespace {

int MatchFrom(std::string_view p, size_t pi, std::string_view n, size_t ni, bool wild, bool cs) {
    for (;;) {
        if (pi < p.size() && p[pi] == '*') {
            while (pi < p.size() && (p[pi] == '*' || p[pi] == '?')) ++pi;
            if (pi == p.size()) return 2;
            // The character after the star is compared exactly to find the
            // places worth trying.
            for (size_t q = ni; q < n.size(); ++q) {
                if (n[q] == p[pi] && MatchFrom(p, pi, n, q, true, cs)) return 2;
            }
            return 0;
        }
        if (pi == p.size() || ni == n.size()) {
            if (pi == p.size() && ni == n.size()) return wild ? 2 : 1;
            return 0;
        }
        if (p[pi] == '?') {
            wild = true;
        } else if (cs ? p[pi] != n[ni] : AsciiUpper(p[pi]) != AsciiUpper(n[ni])) {
            return 0;
        }
        ++pi;
        ++ni;
    }
}

}  // namespace

int WildcardMatch(std::string_view pattern, std::string_view name) {
    return MatchFrom(pattern, 0, name, 0, false, Symbols().CaseSensitiveSymbols == 1);
}

}  // namespace orv
