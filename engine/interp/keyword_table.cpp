/*
 * Keeps built-in words and user macros in one text area, with an array of offsets sorted by
 * descending name, so the first prefix hit is the longest name. A reset empties the table and
 * rewinds the built-in words, which are handed out line by line in the form of typed macro
 * definitions. A definition writes its text behind the free pointer, enters its slot, reads its
 * body and moves the free pointer last, so an abort halfway can be undone. Removal closes the gap
 * in the text and corrects the offsets behind it.
 */
#include "engine/interp/keyword_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/console/console_output.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/interp/command_line.h"
#include "engine/interp/interp_hooks.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup_options.h"
#include "program/values/page_break.h"

namespace orv {

namespace {

// Room kept free at the end of the text area: a definition that comes this
// close is refused (msg::kMacroBufferFull), so a line can always be finished.
constexpr uint32_t kTextReserve = 80;

KeywordTableState& T() { return Interp().Keywords; }

// The pointer goes straight into the text area, so it goes stale once AllocKeywordTable assigns
// the area anew, and its text may shift when an entry is removed.
char* TextAt(uint32_t offset) { return reinterpret_cast<char*>(T().Text.data() + offset); }

// Counts both NULs: name "ABC" with body "X\r" takes 3 + 1 + 2 + 1 = 7 bytes.
uint32_t EntryLength(uint32_t ref) {
    const char* name = TextAt(ref);
    const size_t n = std::strlen(name);
    const char* body = name + n + 1;
    return static_cast<uint32_t>(n + 1 + std::strlen(body) + 1);
}

// Copies no text: name and body point into the table, so a hit must not be used after RemoveEntry
// or a reset. An empty body gives code 0.
KeywordHit HitFor(uint32_t ref) {
    KeywordHit h;
    h.name = TextAt(ref);
    h.nameLength = static_cast<int>(std::strlen(h.name));
    h.body = h.name + h.nameLength + 1;
    h.code = static_cast<uint8_t>(h.body[0]);
    return h;
}

bool IsBuiltin(const KeywordHit& h) { return (h.code & 0x80) != 0; }

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

[[noreturn]] void AbortMessage(int n) { AbortWithError(n); }

// A word of a definition or KILL/MLIST argument: up to a blank, a control
// character or a byte from 0x80.
std::string NameFrom(const char* p) {
    const char* q = p;
    while (*q && static_cast<unsigned char>(*q) > 32 && static_cast<unsigned char>(*q) < 0x80) ++q;
    return std::string(p, q);
}

// True also for "}ELSE{" and "}ELSEIF{", which close one block and open the next; ReadMacroBody
// counts both, so its depth stays level there.
bool OpensBlock(const std::string& arg) {
    static const char* const kOpeners[] = {"WHILE{", "DO{", "IF{", "}ELSEIF{", "FOR{", "}ELSE{", "REPEAT{"};
    if (!arg.empty() && arg[0] == '{') return true;
    for (const char* o : kOpeners)
        if (KeywordPrefixLength(o, arg.c_str()) > 0) return true;
    return false;
}

void CheckReserve(uint32_t end) {
    if (end + kTextReserve > T().Text.size()) AbortMessage(msg::kMacroBufferFull);
}

}  // namespace

// Several words may share a code, as DB and DW do with D. The order here does not affect lookups,
// since DefineMacro sorts each name into its slot.
const std::vector<BuiltinKeyword>& BuiltinKeywordList() {
    static const std::vector<BuiltinKeyword> list = {
        {"WHILE{", 0x82}, {"DO{", 0x83},    {"REPEAT{", 0x84}, {"IF{", 0x85},   {"}ELSE{", 0x86},
        {"}ELSEIF{", 0x87}, {"FOR{", 0x88}, {"KILL", 0x89},  {"MLIST", 0x8A},  {"BREAK", 0x8B},
        {".", 0x8C},      {"WAIT", 0x8F},   {"SALL", 0x92},  {"LALL", 0x93},   {"PRINTF", 0x95},
        {"PF", 0x95},     {"*", 0x96},      {"LIST", 0x97},  {"NLIST", 0x98},  {"BEL", 0x99},
        {"HOME", 0x9A},   {"LOCATE", 0x9B}, {"CLS", 0x9C},   {">>", 0x9D},     {">", 0x9E},
        {"<", 0x9F},
        {"A", 0xA0},      {"BP", 0xA1},     {"PRMPT", 0xA2}, {"D", 0xA3},      {"DB", 0xA3},
        {"DW", 0xA3},     {"DL", 0xA3},     {"DS", 0xA3},    {"DD", 0xA3},     {"DT", 0xA3},
        {"X", 0xA4},      {"S", 0xA5},      {"SB", 0xA5},    {"SW", 0xA5},     {"SL", 0xA5},
        {"F", 0xA6},      {"FB", 0xA6},     {"FW", 0xA6},    {"FL", 0xA6},     {"G", 0xA7},
        {"H", 0xA8},      {"K", 0xA9},      {"U", 0xAA},     {"M", 0xAB},      {"PI", 0xAC},
        {"PIB", 0xAC},    {"PIW", 0xAC},    {"PO", 0xAD},    {"POB", 0xAD},    {"POW", 0xAD},
        {"EXIT", 0xAE},   {"L", 0xAF},      {"LS", 0xAF},    {"LA", 0xAF},     {"LP", 0xAF},
        {"E", 0xB0},      {"EB", 0xB0},     {"EW", 0xB0},    {"EL", 0xB0},     {"ES", 0xB0},
        {"ED", 0xB0},     {"ET", 0xB0},     {"T", 0xB1},     {"C", 0xB2},      {"R", 0xB3},
        {"OPTION", 0xB4},
        {"HELP", 0xB5},   {"!", 0xB6},      {"?", 0xB9},     {"VAL", 0xB9},    {"INS", 0xBA},
        {"VER", 0xBB},    {"PROF", 0xBD},   {"RESET", 0xBF}, {"BH", 0xC0},     {"RTM", 0xC1},
        {"TD", 0xC2},     {"INIT", 0xC3},   {"FS", 0xC4},    {"%WQR", 0xC5},   {"RTC", 0xC6},
        {"NDP", 0xC7},    {"UPUSH", 0xC8},  {"UPOP", 0xC9},  {"UEND", 0xCA},   {"DEF", 0xCB},
        {"#DEFINE", 0xCB}, {"N", 0xCC},     {"BE", 0xCD},    {"BD", 0xCD},     {"BS", 0xCD},
        {"BL", 0xCD},     {"BC", 0xCD},     {"WR", 0xCE},    {"RD", 0xCF},     {"MEM", 0xD0},
        {"TASK", 0xD1},   {"TIME", 0xD2},   {"V", 0xD3},     {"P", 0xD5},      {"W", 0xD6},
        {"Y", 0xD7},      {"STAT", 0xD8},   {"TS", 0xDB},    {"TG", 0xDC},     {"CPR", 0xDD},
        {"ESC", 0xDF},    {"MAP", 0xE1},    {"PATH", 0xE2},  {"TRC", 0xE5},    {"TRG", 0xE6},
        {"SYSC", 0xE7},   {"ROM", 0xE8},    {"ENV", 0xE9},   {"NC", 0xEA},     {"Z", 0xEF},
        {"NROM", 0xF0},   {"NROMD", 0xF1},  {"NSBP", 0xF2},  {"NSBPD", 0xF3},
    };
    return list;
}

// Built once, on the first call. The entry A with code 0xA0 becomes the three lines "{A", the byte
// 0xA0 and "}", so the code ends up as the first body byte, where HitFor reads it.
const std::vector<std::string>& BuiltinKeywords() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (const auto& k : BuiltinKeywordList()) {
            std::string s = "{";
            s += k.name;
            s += '\r';
            s += static_cast<char>(k.code);
            s += "\r}";
            t.push_back(s);
        }
        // EXIT takes no argument: handed the rest of a word that begins with
        // Q ("quit"), it would echo as "EXIT uit".
        t.push_back("{Q\rEXIT\r}");
        // The empty text marks the end of the list for NextBuiltinLine and must stay last.
        t.push_back("");
        return t;
    }();
    return texts;
}

// Needs the start-up options, as MacroAreaSize sets the total. With 2048 the total is 32768 bytes:
// 32768 / 64 + 100 = 612 slots take 2448 bytes and leave 30320 for text. A total no larger than
// the slot array leaves no text room, and then each definition is refused by CheckReserve.
void AllocKeywordTable() {
    auto& t = T();
    const uint32_t total = Options().MacroAreaSize * 16;
    t.SlotCount = total / 64 + 100;
    const uint32_t slotBytes = t.SlotCount * 4;
    t.Text.assign(total > slotBytes ? total - slotBytes : 0, 0);
    t.Slots.assign(t.SlotCount, 0);
    t.Allocated = true;
    ResetKeywordTable();
}

// Drops user macros too, but keeps the sizes of both arrays. Output stays off from here until
// NextBuiltinLine reaches the end of the built-in texts and turns it on again.
void ResetKeywordTable() {
    auto& t = T();
    auto& in = Interp();
    t.FreePointer = 0;
    std::fill(t.Text.begin(), t.Text.end(), 0);
    std::fill(t.Slots.begin(), t.Slots.end(), 0);
    t.EntryCount = 0;
    in.MacroEcho = 1;
    t.DefinitionInProgress = false;
    t.BuiltinPending = true;
    t.BuiltinIndex = 0;
    t.BuiltinOffset = 0;
    in.OutputOn = 0;
}

// For "DBX" the scan meets DB before D and stops there. A built-in sets HelpTopic to its code less
// 0x80, a user macro sets it to 0; a miss leaves HelpTopic and hit as they were.
bool LookupKeyword(const char* text, KeywordHit& hit) {
    auto& t = T();
    for (uint16_t i = 0; i < t.EntryCount; ++i) {
        KeywordHit h = HitFor(t.Slots[i]);
        if (KeywordPrefixLength(h.name, text) > 0) {
            hit = h;
            Interp().HelpTopic = static_cast<uint16_t>(IsBuiltin(h) ? h.code - 0x80 : 0);
            return true;
        }
    }
    return false;
}

// Compares case as well, so callers pass an upper-case name. On a miss neither hit nor slot is
// written.
bool FindKeywordExact(const std::string& name, KeywordHit& hit, int* slot) {
    auto& t = T();
    for (uint16_t i = 0; i < t.EntryCount; ++i) {
        KeywordHit h = HitFor(t.Slots[i]);
        if (name == h.name) {
            hit = h;
            if (slot) *slot = i;
            return true;
        }
    }
    return false;
}

int KeywordEntryCount() { return T().EntryCount; }

// There is no range check: i must be from 0 to KeywordEntryCount() - 1.
KeywordHit KeywordEntryAt(int i) { return HitFor(T().Slots[i]); }

// Only text is upper-cased, so a keyword with lower-case letters would not match: "DO{" against
// "do{ x" gives 3. An empty keyword gives 0, the same as no match.
int KeywordPrefixLength(const char* keyword, const char* text) {
    if (!keyword || !text) return 0;
    int n = 0;
    for (; keyword[n]; ++n) {
        if (text[n] == 0) return 0;
        if (std::toupper(static_cast<unsigned char>(text[n])) != static_cast<unsigned char>(keyword[n])) return 0;
    }
    return n;
}

// The ending NUL takes part as the lowest byte: "DB" against "D" gives 'B' - 0, which is positive.
// This puts a longer name ahead of its own prefix in the descending order.
int CompareText(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y) ++x, ++y;
    return static_cast<int>(*x) - static_cast<int>(*y);
}

uint32_t& KeywordFreePointer() { return T().FreePointer; }

const char* KeywordText(uint32_t offset) { return TextAt(offset); }

// The new text lies behind the free pointer and counts as used only when that pointer moves at the
// end. A replaced macro's old text stays in place meanwhile, so the undo only has to put its
// offset back.
void DefineMacro() {
    auto& t = T();
    const std::string* first = Argument(0);
    const char* p = first ? first->c_str() : "";
    if (*p == '{') ++p;
    while (*p && (static_cast<unsigned char>(*p) <= 32 || static_cast<unsigned char>(*p) >= 0x80)) ++p;
    const std::string name = Upper(NameFrom(p));
    // No name was found: the error flag is set and the table is left untouched.
    if (name.empty()) {
        ErrorFlag() = 1;
        return;
    }

    const uint32_t ref = t.FreePointer;
    // The reserve is checked before anything is copied into the text area.
    CheckReserve(ref + static_cast<uint32_t>(name.size()) + 1);
    std::memcpy(TextAt(ref), name.c_str(), name.size() + 1);

    // Starts as the append position, which holds when no existing name is smaller than the new
    // one.
    uint32_t slot = t.EntryCount;
    bool replace = false;
    for (uint16_t i = 0; i < t.EntryCount; ++i) {
        const KeywordHit h = HitFor(t.Slots[i]);
        const int cmp = CompareText(h.name, name.c_str());
        if (cmp == 0) {
            // Aborts before the undo state is taken; no slot has changed yet, so there is nothing
            // to put back.
            if (IsBuiltin(h)) AbortMessage(msg::kMacroNameIsCommand);
            slot = i;
            replace = true;
            break;
        }
        // The first smaller name marks the place. With G, DB, D in the table, DO goes into slot 1
        // and gives G, DO, DB, D.
        if (cmp < 0) {
            slot = i;
            break;
        }
    }

    // Must be saved before the slots change, since UndoMacroDefinition restores from these values
    // alone.
    t.UndoEntryCount = t.EntryCount;
    t.UndoSlot = slot;
    t.UndoSlotRef = replace ? t.Slots[slot] : 0;
    t.UndoSlotInserted = !replace;
    t.UndoFreePointer = t.FreePointer;
    t.DefinitionInProgress = true;

    if (replace) {
        t.Slots[slot] = ref;
    } else {
        // Shifts from the end downwards so that no offset is overwritten before it has been moved.
        for (uint32_t i = t.EntryCount; i > slot; --i) t.Slots[i] = t.Slots[i - 1];
        t.Slots[slot] = ref;
        t.EntryCount++;
    }
    // Checked after the insertion, relying on the undo to take the new slot out again. With 612
    // slots the abort comes at 611 entries, so 610 can be kept.
    if (t.EntryCount >= t.SlotCount - 1) AbortMessage(msg::kMacroBufferFull);

    const uint32_t end = ReadMacroBody(ref + static_cast<uint32_t>(name.size()) + 1);
    t.FreePointer = end;
    t.DefinitionInProgress = false;
}

// Depth starts at 1 for the definition's own '{'. The lines "IF{", "}ELSE{", "}", "}" give depths
// 2, 2, 1, 0, and the last one ends the body. Blocks inside the body are stored as plain lines,
// not executed.
uint32_t ReadMacroBody(uint32_t at) {
    int depth = 1;
    uint32_t w = at;
    while (true) {
        // The lines ran out before the matching '}'. The abort leaves DefinitionInProgress set, so
        // the table can still be put back.
        if (!NextBodyLine()) AbortMessage(msg::kMacroNotClosed);
        SplitArguments();
        const std::string* first = Argument(0);
        const std::string arg = first ? *first : std::string();
        if (OpensBlock(arg)) ++depth;
        if (!arg.empty() && arg[0] == '}') --depth;
        // The closing line itself is not stored, so a macro without lines has a body of just the
        // NUL.
        if (depth == 0) {
            CheckReserve(w + 1);
            *TextAt(w) = 0;
            return w + 1;
        }
        const std::string& line = CmdLine().InputLine;
        // Checks line plus CR before the copy; the NUL written behind them falls into the reserve
        // and is overwritten by the next line.
        CheckReserve(w + static_cast<uint32_t>(line.size()) + 1);
        std::memcpy(TextAt(w), line.data(), line.size());
        w += static_cast<uint32_t>(line.size());
        *TextAt(w++) = '\r';
        *TextAt(w) = 0;
        ErrorFlag() = 0;
    }
}

// Does nothing unless a definition was broken off, so it can be called after each abort.
void UndoMacroDefinition() {
    auto& t = T();
    if (!t.DefinitionInProgress) return;
    if (t.UndoSlotInserted) {
        // Closes up the slots over the inserted one, the reverse of the shift in DefineMacro.
        if (t.EntryCount > t.UndoEntryCount) {
            for (uint32_t i = t.UndoSlot; i + 1 < t.EntryCount; ++i) t.Slots[i] = t.Slots[i + 1];
            t.Slots[t.EntryCount - 1] = 0;
        }
    } else {
        t.Slots[t.UndoSlot] = t.UndoSlotRef;
    }
    t.EntryCount = t.UndoEntryCount;
    t.FreePointer = t.UndoFreePointer;
    t.DefinitionInProgress = false;
}

namespace {

void PrintNotRegistered(const std::string& name) {
    ConsolePutChar('\n');
    ConsolePutString(name);
    ReportInfo(msg::kIsNotDefined);
}

// Offsets are corrected by hand because text lies in order of definition, not of name. Removing
// the entry at 7 with length 13 turns offset 20 into 7 and lowers the free pointer by 13.
void RemoveEntry(int slot) {
    auto& t = T();
    const uint32_t ref = t.Slots[slot];
    // Must be measured before the move below overwrites the entry.
    const uint32_t len = EntryLength(ref);
    for (uint32_t i = slot; i + 1 < t.EntryCount; ++i) t.Slots[i] = t.Slots[i + 1];
    t.EntryCount--;
    t.Slots[t.EntryCount] = 0;
    for (uint16_t i = 0; i < t.EntryCount; ++i)
        if (t.Slots[i] > ref) t.Slots[i] -= len;
    std::memmove(TextAt(ref), TextAt(ref + len), t.FreePointer - (ref + len));
    t.FreePointer -= len;
    std::memset(TextAt(t.FreePointer), 0, len);
}

// Prints a macro body, pausing per screen page; the user may end it there.
void ListBody(const char* body) {
    for (const char* p = body; *p; ++p) {
        if (*p == '\r') {
            // The CR that ends the last line is not followed by a page break.
            if (p[1] == 0) break;
            if (PageBreak()) return;
            continue;
        }
        ConsolePutChar(static_cast<uint8_t>(*p));
    }
}

}  // namespace

// Moves the shared ScanPointer itself, through a reference, past the blanks and the name.
void KillMacro(int mode) {
    const char*& sp = Interp().ScanPointer;
    if (!sp) sp = "";
    while (*sp && static_cast<unsigned char>(*sp) <= 32) ++sp;
    // The star counts only when it stands alone or before a space; "*X" is taken as a name.
    if (mode == 0 && sp[0] == '*' && (sp[1] == 0 || sp[1] == ' ')) {
        ConsolePutChar('\n');
        ResetKeywordTable();
        // Does not return to the caller: the reset has just wiped the macro texts, and the
        // built-in words must be read in again.
        AbortToMainLoop();
    }
    if (*sp == 0) {
        ReportInfo(msg::kBadFormat);
        return;
    }
    const std::string name = Upper(NameFrom(sp));
    sp += name.size();
    KeywordHit hit;
    int slot = 0;
    // A built-in word is reported as not defined, which keeps KILL from removing it and MLIST from
    // printing its code byte.
    if (name.empty() || !FindKeywordExact(name, hit, &slot) || IsBuiltin(hit)) {
        PrintNotRegistered(name.empty() ? Upper(std::string(sp)) : name);
        return;
    }
    if (mode == 1) {
        ListBody(hit.body);
        return;
    }
    RemoveEntry(slot);
}

// Takes three forms: a name lists one body through KillMacro, '>' writes the user macros to a
// file, and no argument lists their names. The last two walk the slots backwards, which gives
// ascending names.
void ListMacros() {
    auto& in = Interp();
    PageBreakReset();
    const char*& sp = in.ScanPointer;
    if (!sp) sp = "";
    while (*sp && static_cast<unsigned char>(*sp) <= 32) ++sp;
    if (*sp && *sp != '>') {
        KillMacro(1);
        return;
    }
    auto& t = T();
    if (*sp == '>') {
        ++sp;
        while (*sp && static_cast<unsigned char>(*sp) <= 32) ++sp;
        std::string file(sp);
        while (!file.empty() && static_cast<unsigned char>(file.back()) <= 32) file.pop_back();
        // The listing replaces the file whole: a full disk leaves the old
        // one.
        OpenLogFile(file, false, true);
        if (CmdLine().LogFile == 0) return;
        auto put = [](const std::string& s) {
            // Bodies keep CR as line end, and the file gets newlines instead.
            for (unsigned char c : s) LogFilePutChar(c == '\r' ? '\n' : c);
        };
        put("* loading " + file + "\nnlist\n");
        for (int i = t.EntryCount - 1; i >= 0; --i) {
            const KeywordHit h = HitFor(t.Slots[i]);
            if (IsBuiltin(h)) continue;
            // Each body line already ends in a CR, so the "}" lands on a line of its own and the
            // entry has the form of a typed definition.
            put(std::string("{") + h.name + "\n" + h.body + "}\n");
        }
        put("list\n* load end\n");
        if (!CommitLogFile()) AbortWithError(msg::kDiskFull);
        return;
    }
    for (int i = t.EntryCount - 1; i >= 0; --i) {
        const KeywordHit h = HitFor(t.Slots[i]);
        if (IsBuiltin(h)) continue;
        ConsolePutString(h.name);
        if (PageBreak()) return;
    }
}

bool BuiltinDefinitionsPending() { return T().BuiltinPending; }

// Each call gives one line and keeps its place in BuiltinIndex and BuiltinOffset. "{DO{", its code
// byte and "}" come from three calls, and the "}" moves on to the next text.
bool NextBuiltinLine(std::string& line) {
    auto& t = T();
    const auto& texts = BuiltinKeywords();
    while (t.BuiltinPending) {
        const std::string& text = texts[std::min<size_t>(t.BuiltinIndex, texts.size() - 1)];
        if (text.empty()) {
            t.BuiltinPending = false;
            auto& in = Interp();
            // Output goes on before the prompt is printed, as it has been off since the reset.
            in.OutputOn = 1;
            in.HelpTopic = 0;
            ConsolePutChar(in.PromptChar);
            return false;
        }
        const size_t from = t.BuiltinOffset;
        size_t to = text.find('\r', from);
        if (to == std::string::npos) to = text.size();
        std::string piece = text.substr(from, to - from);
        // Steps over the CR, or stops at the end of the text when no CR follows.
        t.BuiltinOffset = static_cast<uint16_t>(to < text.size() ? to + 1 : to);
        if ((!piece.empty() && piece[0] == '}') || t.BuiltinOffset >= text.size()) {
            t.BuiltinIndex++;
            t.BuiltinOffset = 0;
        }
        // An empty piece is skipped and the loop goes on, so the caller does not receive an empty
        // line.
        if (!piece.empty()) {
            line = piece;
            return true;
        }
    }
    return false;
}

}  // namespace orv
