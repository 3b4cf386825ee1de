// Splitting a command line into its comma-separated arguments. Brackets and
// single quotes keep commas inside one argument; the second byte of a cp932
// two-byte character is never taken as a bracket, quote or comma.
#include "engine/interp/argument_split.h"

#include "engine/cp932.h"
#include "resources/string_names.h"

namespace orv {

namespace {

bool IsBlank(uint8_t b) { return b >= 1 && b <= 32; }

// Scans a bracket or quote group starting at text[p] ('[' or '\''); further
// groups right behind continue it. Gives the position behind the group, or
// npos when the line ends inside it (openQuote: inside a quote).
size_t ScanGroup(const std::string& text, size_t p, bool& openQuote) {
    const size_t n = text.size();
    while (p < n && (text[p] == '[' || text[p] == '\'')) {
        if (text[p] == '\'') {
            ++p;
            while (p < n && text[p] != '\'') p += IsCp932Lead(static_cast<uint8_t>(text[p])) ? 2 : 1;
            if (p >= n) {
                openQuote = true;
                return std::string::npos;
            }
            ++p;
        } else {
            int depth = 0;
            while (p < n) {
                uint8_t b = static_cast<uint8_t>(text[p]);
                if (IsCp932Lead(b)) {
                    p += 2;
                    continue;
                }
                if (b == '[') ++depth;
                if (b == ']' && --depth == 0) break;
                ++p;
            }
            if (p >= n) return std::string::npos;
            ++p;
        }
    }
    return p;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && IsBlank(static_cast<uint8_t>(s.back()))) s.pop_back();
    return s;
}

}  // namespace

SplitResult SplitCommandLine(const std::string& line) {
    SplitResult r;
    // Bytes behind a NUL are not part of the line.
    const std::string text = line.substr(0, line.find('\0'));
    const size_t n = text.size();
    size_t p = 0;
    while (p < n && IsBlank(static_cast<uint8_t>(text[p]))) ++p;
    if ((p < n && text[p] == '*') || text.substr(p) == ",") {
        r.unsplit = true;
        return r;
    }
    for (int index = 0; index < 40; ++index) {
        if (p >= n) return r;
        const size_t start = p;
        const bool grouped = text[p] == '[' || text[p] == '\'';
        if (grouped) {
            p = ScanGroup(text, p, r.openQuote);
            if (p == std::string::npos) {
                r.error = msg::kBadFormat;
                return r;
            }
        } else {
            while (p < n && text[p] != ',') {
                uint8_t b = static_cast<uint8_t>(text[p]);
                if (IsCp932Lead(b)) {
                    p += 2;
                    continue;
                }
                if (index == 0 && b == '[') {
                    p = ScanGroup(text, p, r.openQuote);
                    if (p == std::string::npos) {
                        r.error = msg::kBadFormat;
                        return r;
                    }
                    continue;
                }
                ++p;
            }
            if (p > n) p = n;  // a lead byte at the very end
        }
        size_t end = p;
        if (grouped && index != 0) {
            // Only blanks, then ',' or the end, may follow a bracketed argument.
            while (p < n && IsBlank(static_cast<uint8_t>(text[p]))) ++p;
            if (p < n && text[p] != ',') {
                r.error = msg::kBadFormat;
                return r;
            }
        }
        r.args.push_back(TrimRight(text.substr(start, end - start)));
        if (p >= n) return r;
        if (text[p] != ',') {
            // A grouped first argument with text behind it: the text belongs
            // to the same argument up to the next ','.
            while (p < n && text[p] != ',') p += IsCp932Lead(static_cast<uint8_t>(text[p])) ? 2 : 1;
            if (p > n) p = n;
            r.args.back() = TrimRight(text.substr(start, p - start));
            if (p >= n) return r;
        }
        ++p;  // the ','
        while (p < n && IsBlank(static_cast<uint8_t>(text[p]))) ++p;
        if (p >= n) {
            r.error = msg::kBadFormat;
            return r;
        }
    }
    return r;
}

}  // namespace orv
