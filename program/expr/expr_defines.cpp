/*
 * Keeps a table of text macros and substitutes them into expression text. DefineCommand parses the
 * interpreter's scan text to list, clear, add, replace or remove entries, and MacroExpand reads
 * the same table. Each entry is a single string that is split at its first blank, so a name must
 * never contain one; the command ensures this by ending names at blanks. Table order matters,
 * because lookups take the first entry whose name matches.
 */
#include "program/expr/expr_defines.h"

#include <cctype>
#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/input_state.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"

namespace orv {

namespace {


bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

// The result is a view into the entry and is invalid once that entry is changed or erased.
std::string_view EntryName(const std::string& entry) {
    const size_t blank = entry.find(' ');
    return std::string_view(entry).substr(0, blank == std::string::npos ? entry.size() : blank);
}

std::string_view EntryValue(const std::string& entry) {
    const size_t blank = entry.find(' ');
    // Only the first blank separates, so "N 1 + 2" has the value "1 + 2".
    return blank == std::string::npos ? std::string_view() : std::string_view(entry).substr(blank + 1);
}

}  // namespace

std::vector<std::string>& DefineTable() { return Input().StoredDefineTexts; }

std::string MacroExpand(std::string_view text) {
    const std::vector<std::string>& table = DefineTable();
    // With no entries the text comes back whole, without the length limit applied.
    if (table.empty()) return std::string(text);
    std::string out;
    auto append = [&](std::string_view piece) {
        // The loop runs only while out is below the limit, so this cannot wrap; a piece that does
        // not fit is cut.
        const size_t room = kMacroExpandLimit - out.size();
        out.append(piece.substr(0, room));
    };
    size_t i = 0;
    while (i < text.size() && out.size() < kMacroExpandLimit) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Digits count as name characters, so a number such as 0x1F is taken as one word.
        if (!IsNameChar(c) && !IsCp932Lead(c)) {
            out.push_back(text[i++]);
            continue;
        }
        size_t j = i;
        while (j < text.size()) {
            const auto d = static_cast<unsigned char>(text[j]);
            if (IsCp932Lead(d) && j + 1 < text.size()) j += 2;
            else if (IsNameChar(d)) ++j;
            else break;
        }
        // The whole word is compared, so an entry N leaves NMAX alone.
        const std::string_view word = text.substr(i, j - i);
        std::string_view replacement = word;
        for (const std::string& entry : table) {
            if (EntryName(entry) == word) {
                replacement = EntryValue(entry);
                break;
            }
        }
        append(replacement);
        i = j;
    }
    return out;
}

void DefineCommand() {
    auto& in = Interp();
    std::vector<std::string>& table = DefineTable();
    const char* p = in.ScanPointer ? in.ScanPointer : "";
    while (*p && static_cast<unsigned char>(*p) <= 32) ++p;
    if (*p == 0) {
        for (const std::string& entry : table) {
            ConsolePutString("\n#define ");
            ConsolePutString(entry);
        }
        in.ScanPointer = p;
        return;
    }
    if (*p == '*') {
        table.clear();
        in.ScanPointer = p + std::strlen(p);
        return;
    }
    const char* nameStart = p;
    while (*p && static_cast<unsigned char>(*p) > 32 && *p != ',') ++p;
    const std::string name(nameStart, p);
    // A comma may stand in place of the blank: "N,5" and "N 5" both store "N 5".
    if (*p == ',') ++p;
    while (*p && static_cast<unsigned char>(*p) <= 32) ++p;
    const char* valueStart = p;
    const char* comment = std::strstr(valueStart, "/*");
    const char* valueEnd = comment ? comment : valueStart + std::strlen(valueStart);
    // The scan pointer moves past all the text, including the comment that is left out of the
    // value.
    in.ScanPointer = valueStart + std::strlen(valueStart);
    while (valueEnd > valueStart && static_cast<unsigned char>(valueEnd[-1]) <= 32) --valueEnd;
    const std::string value(valueStart, valueEnd);
    for (size_t i = 0; i < table.size(); ++i) {
        if (EntryName(table[i]) != name) continue;
        if (value.empty()) table.erase(table.begin() + static_cast<std::ptrdiff_t>(i));
        else table[i] = name + " " + value;
        return;
    }
    // Reached only for a name not in the table, where an empty value leaves nothing to remove or
    // store.
    if (value.empty()) {
        ReportError(msg::kBadData);
        return;
    }
    const std::string entry = name + " " + value;
    // When the table is full, a new name replaces the entry in the last slot.
    if (table.size() < static_cast<size_t>(kDefineTableSize)) table.push_back(entry);
    else table[kDefineTableSize - 1] = entry;
}

}  // namespace orv
