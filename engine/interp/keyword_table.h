// The keyword and macro table: every word of the command language, built-in
// or user-defined, in one table ordered by descending name, so that the
// first prefix match of a front-to-back scan is the longest name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Command codes: 0x82..0x9F control keywords, 0xA0..0xFF built-in commands.
inline constexpr int kFirstControlCode = 0x82;
inline constexpr int kFirstCommandCode = 0xA0;
inline constexpr int kUnknownCommandCode = 0xFF;

struct BuiltinKeyword {
    const char* name;
    uint8_t code;
};
// The 126 built-in keywords in the order they are read in.
const std::vector<BuiltinKeyword>& BuiltinKeywordList();
// The 127 definition texts ("{NAME\r<code>\r}" and the macro Q), then "".
const std::vector<std::string>& BuiltinKeywords();

void AllocKeywordTable();
void ResetKeywordTable();

// One entry found by a lookup.
struct KeywordHit {
    const char* name = nullptr;   // upper case, NUL-terminated
    const char* body = nullptr;   // NUL-terminated; a built-in's first byte is its code
    int nameLength = 0;
    int code = 0;                 // first body byte as unsigned
};

// The first entry whose name is a prefix of text (text upper-cased, no word
// boundary). Sets HelpTopic on a hit.
bool LookupKeyword(const char* text, KeywordHit& hit);
// The entry with exactly this (upper-case) name.
bool FindKeywordExact(const std::string& name, KeywordHit& hit, int* slot = nullptr);
int KeywordEntryCount();
// Entry in slot i (0 = greatest name).
KeywordHit KeywordEntryAt(int i);

// Defines the macro whose opening line is the current line ('{' name).
void DefineMacro();
// Reads body lines up to the matching '}' into the text area from offset at
// (lines ended by CR, then NUL); gives the offset behind the NUL. The free
// pointer is not moved.
uint32_t ReadMacroBody(uint32_t at);
// Puts the table back as it was before a definition that an abort ended.
void UndoMacroDefinition();

// KILL (mode 0) and MLIST with a name (mode 1).
void KillMacro(int mode);
// MLIST.
void ListMacros();

// Length of keyword when text starts with it (text upper-cased), else 0.
int KeywordPrefixLength(const char* keyword, const char* text);
// Unsigned byte-wise comparison: negative, 0 or positive.
int CompareText(const char* a, const char* b);

// The free pointer of the text area, and the text at an offset (block bodies
// are read into the free space and given back afterwards).
uint32_t& KeywordFreePointer();
const char* KeywordText(uint32_t offset);

// Next line of the pending built-in definitions; false when none is pending
// (when the list just ended: output on, HelpTopic 0, the prompt printed).
bool NextBuiltinLine(std::string& line);
bool BuiltinDefinitionsPending();

}  // namespace orv
