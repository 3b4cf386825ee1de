// Reads a fixture description: an [elf] block of settings, an [asm] block of V830 assembly
// and a [debug] block describing the DWARF information.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "fixture_model.h"

namespace fixture {

namespace {

std::string g_path;

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$' || c == '?' ||
           c == '@';
}

// Reads a quoted string starting at s[i] == '"'; leaves i behind the closing quote.
std::string ReadQuoted(const std::string& s, size_t& i, int line) {
    std::string out;
    ++i;
    while (i < s.size() && s[i] != '"') {
        char c = s[i++];
        if (c == '\\' && i < s.size()) {
            char e = s[i++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '0': out += '\0'; break;
                case 'x': {
                    int v = 0, n = 0;
                    while (n < 2 && i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) {
                        v = v * 16 + std::stoi(std::string(1, s[i]), nullptr, 16);
                        ++i;
                        ++n;
                    }
                    if (n == 0) Fail(line, "\\x needs hexadecimal digits");
                    out += static_cast<char>(v);
                    break;
                }
                default: out += e; break;
            }
        } else {
            out += c;
        }
    }
    if (i >= s.size()) Fail(line, "unterminated string");
    ++i;
    return out;
}

// Splits a settings or debug line into words; a word may be "quoted" or key=value / key="quoted".
// '#' outside quotes starts a comment.
std::vector<std::string> SplitWords(const std::string& s, int line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (true) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size() || s[i] == '#') break;
        std::string w;
        // A leading quote makes the whole word a string; it is marked so that it stays a word
        // even if it contains '='.
        if (s[i] == '"') {
            w = "\x01" + ReadQuoted(s, i, line);
        } else {
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '#') {
                if (s[i] == '"') {
                    w += ReadQuoted(s, i, line);
                } else {
                    w += s[i++];
                }
            }
        }
        words.push_back(w);
    }
    return words;
}

// The block keywords of [debug] and the keywords allowed inside each.
const std::set<std::string> kBlockKeywords = {"unit", "struct", "union", "class", "enum",
                                              "function", "block", "subroutine"};
const std::set<std::string> kUnitKeywords = {
    "base", "pointer", "reference", "const", "volatile", "typedef", "struct", "union", "class",
    "enum", "array", "subroutine", "variable", "function", "lines", "precompiled"};
const std::set<std::string> kFunctionKeywords = {"param", "local", "block", "variable", "label"};

const std::set<std::string>& AllowedInside(const std::string& block, int line) {
    static const std::set<std::string> aggregate = {"member", "inherit"};
    static const std::set<std::string> enumeration = {"value"};
    static const std::set<std::string> subroutine = {"param", "unspecified"};
    if (block == "unit") return kUnitKeywords;
    if (block == "struct" || block == "union" || block == "class") return aggregate;
    if (block == "enum") return enumeration;
    if (block == "function" || block == "block") return kFunctionKeywords;
    if (block == "subroutine") return subroutine;
    Fail(line, "unknown block " + block);
}

DebugEntry MakeEntry(const std::vector<std::string>& words, int line) {
    DebugEntry e;
    e.keyword = words[0];
    e.line = line;
    for (size_t k = 1; k < words.size(); ++k) {
        const std::string& w = words[k];
        if (!w.empty() && w[0] == '\x01') {
            e.words.push_back(w.substr(1));
            continue;
        }
        size_t eq = w.find('=');
        if (w == "declaration") {
            e.attrs[w] = "yes";  // a flag word
        } else if (eq == std::string::npos || eq == 0) {
            e.words.push_back(w);
        } else {
            std::string key = w.substr(0, eq);
            if (e.attrs.count(key)) Fail(line, "attribute " + key + " given twice");
            e.attrs[key] = w.substr(eq + 1);
        }
    }
    return e;
}

// Strips an assembly comment: ';' or "//" outside quotes, or '#' as the first non-blank.
std::string StripAsmComment(const std::string& s) {
    std::string t = Trim(s);
    if (!t.empty() && t[0] == '#') return "";
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' && (i == 0 || s[i - 1] != '\\')) quoted = !quoted;
        if (quoted) continue;
        if (c == ';' || (c == '/' && i + 1 < s.size() && s[i + 1] == '/')) return s.substr(0, i);
    }
    return s;
}

// Splits directive operands at commas outside quotes.
std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' && (i == 0 || s[i - 1] != '\\')) quoted = !quoted;
        if (c == ',' && !quoted) {
            out.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!Trim(cur).empty() || !out.empty()) out.push_back(Trim(cur));
    return out;
}

void ParseAsmLine(const std::string& raw, int line, Description& d) {
    std::string s = Trim(StripAsmComment(raw));
    // Labels: one or more "name:" in front of a statement.
    while (!s.empty()) {
        size_t i = 0;
        while (i < s.size() && IsIdentChar(s[i])) ++i;
        if (i > 0 && i < s.size() && s[i] == ':') {
            AsmStatement st;
            st.kind = AsmStatement::Label;
            st.line = line;
            st.name = s.substr(0, i);
            if (std::isdigit(static_cast<unsigned char>(st.name[0])))
                Fail(line, "a label must not begin with a digit: " + st.name);
            d.program.push_back(st);
            s = Trim(s.substr(i + 1));
        } else {
            break;
        }
    }
    if (s.empty()) return;

    size_t sp = 0;
    while (sp < s.size() && !std::isspace(static_cast<unsigned char>(s[sp]))) ++sp;
    std::string op = s.substr(0, sp);
    std::string rest = Trim(s.substr(sp));
    AsmStatement st;
    st.line = line;
    st.name = Lower(op);
    if (op[0] != '.') {
        st.kind = AsmStatement::Instruction;
        st.text = s;
        d.program.push_back(st);
        return;
    }
    const std::string dir = st.name;
    std::vector<std::string> args = SplitCommas(rest);
    if (dir == ".section" || dir == ".text" || dir == ".data" || dir == ".bss") {
        st.kind = AsmStatement::Section;
        std::vector<std::string> words;
        std::istringstream in(rest);
        for (std::string w; in >> w;) words.push_back(w);
        if (dir == ".section") {
            if (words.empty()) Fail(line, ".section needs a name");
            st.name = words[0];
            words.erase(words.begin());
        }
        st.args = words;
    } else if (dir == ".word" || dir == ".half" || dir == ".byte") {
        st.kind = AsmStatement::Data;
        st.width = dir == ".word" ? 4 : dir == ".half" ? 2 : 1;
        if (args.empty()) Fail(line, dir + " needs at least one value");
        st.args = args;
    } else if (dir == ".ascii" || dir == ".asciz") {
        st.kind = AsmStatement::Bytes;
        if (rest.empty() || rest[0] != '"') Fail(line, dir + " needs a quoted string");
        size_t i = 0;
        std::string v = ReadQuoted(rest, i, line);
        if (!Trim(rest.substr(i)).empty()) Fail(line, "unexpected text after the string");
        st.bytes.assign(v.begin(), v.end());
        if (dir == ".asciz") st.bytes.push_back(0);
    } else if (dir == ".space") {
        st.kind = AsmStatement::Space;
        if (args.empty() || args.size() > 2) Fail(line, ".space takes a size and an optional fill byte");
        st.args = args;
    } else if (dir == ".align") {
        st.kind = AsmStatement::Align;
        if (args.size() != 1) Fail(line, ".align takes one byte boundary");
        st.args = args;
    } else if (dir == ".line") {
        st.kind = AsmStatement::LineMark;
        if (args.size() != 1) Fail(line, ".line takes one line number");
        st.args = args;
    } else if (dir == ".file") {
        st.kind = AsmStatement::FileMark;
        if (rest.empty() || rest[0] != '"') Fail(line, ".file needs a quoted path");
        size_t i = 0;
        st.text = ReadQuoted(rest, i, line);
    } else if (dir == ".unit") {
        st.kind = AsmStatement::UnitSelect;
        if (args.size() != 1) Fail(line, ".unit takes one unit id");
        st.text = args[0];
    } else if (dir == ".if" || dir == ".else" || dir == ".endif") {
        st.kind = AsmStatement::Conditional;
        if (dir == ".if") {
            if (rest.rfind("format=", 0) != 0 || rest.size() == 7) Fail(line, ".if takes format=NAME[,NAME...]");
            st.args = SplitCommas(rest.substr(7));
            for (const std::string& f : st.args)
                if (!IsKnownFormat(f)) Fail(line, "unknown format " + f);
        } else if (!rest.empty()) {
            Fail(line, dir + " takes nothing");
        }
    } else if (dir == ".global" || dir == ".globl" || dir == ".weak" || dir == ".local" || dir == ".type" ||
               dir == ".size" || dir == ".set") {
        st.kind = AsmStatement::SymbolAttr;
        if (dir == ".globl") st.name = ".global";
        if (args.empty()) Fail(line, dir + " needs a symbol name");
        if ((dir == ".type" || dir == ".size" || dir == ".set") && args.size() != 2)
            Fail(line, dir + " takes a symbol name and a value");
        st.args = args;
    } else {
        Fail(line, "unknown directive " + op);
    }
    d.program.push_back(st);
}

void ParseElfLine(const std::string& raw, int line, Description& d) {
    std::vector<std::string> w = SplitWords(raw, line);
    if (w.empty()) return;
    if (w[0] == "machine" && w.size() == 2) {
        int64_t v;
        if (!ParseNumber(w[1], v) || v < 0 || v > 0xFFFF) Fail(line, "machine needs a number 0..65535");
        d.machine = static_cast<uint32_t>(v);
    } else if (w[0] == "entry" && w.size() == 2) {
        d.entry = w[1];
    } else if (w[0] == "format" && w.size() == 2) {
        if (!IsKnownFormat(w[1])) Fail(line, "format is dwarf2, dwarf1, vendor or coff");
        d.format = w[1];
    } else if (w[0] == "prefix" && w.size() == 2) {
        d.prefix = w[1];
    } else if (w[0] == "malformed" && w.size() >= 2) {
        for (size_t i = 1; i < w.size(); ++i) d.malformed.push_back(w[i]);
    } else {
        Fail(line, "unknown setting: " + Trim(raw));
    }
}

}  // namespace

void Fail(int line, const std::string& message) {
    std::ostringstream o;
    o << g_path << ":" << line << ": " << message;
    throw FixtureError(o.str());
}

bool ParseNumber(const std::string& text, int64_t& value) {
    std::string t = text;
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t = t.substr(1);
    }
    if (t.empty()) return false;
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t = t.substr(2);
    }
    uint64_t v = 0;
    for (char c : t) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = v * base + digit;
        if (v > 0xFFFFFFFFFFull) return false;
    }
    value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

Description ParseDescriptionText(const std::string& text, const std::string& path) {
    g_path = path;
    Description d;
    d.path = path;
    enum { Elf, Asm, Debug } block = Elf;
    std::vector<DebugEntry*> open;  // open debug blocks, innermost last
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string t = Trim(raw);
        if (t == "[elf]" || t == "[asm]" || t == "[debug]") {
            if (!open.empty()) Fail(line, "block '" + open.back()->keyword + "' is not closed with end");
            block = t == "[elf]" ? Elf : t == "[asm]" ? Asm : Debug;
            continue;
        }
        if (block == Elf) {
            ParseElfLine(raw, line, d);
        } else if (block == Asm) {
            ParseAsmLine(raw, line, d);
        } else {
            std::vector<std::string> w = SplitWords(raw, line);
            if (w.empty()) continue;
            if (w[0] == "end") {
                if (open.empty()) Fail(line, "end without an open block");
                open.pop_back();
                continue;
            }
            DebugEntry e = MakeEntry(w, line);
            if (open.empty()) {
                if (e.keyword != "unit") Fail(line, "debug entries belong inside a unit block");
                d.units.push_back(e);
                open.push_back(&d.units.back());
                continue;
            }
            DebugEntry* parent = open.back();
            if (!AllowedInside(parent->keyword, line).count(e.keyword))
                Fail(line, "'" + e.keyword + "' is not allowed inside '" + parent->keyword + "'");
            parent->children.push_back(e);
            DebugEntry* added = &parent->children.back();
            // A struct/union/class with "declaration" has no members and needs no end;
            // a one-line subroutine type lists its parameter types in params=.
            bool isBlock = kBlockKeywords.count(e.keyword) != 0;
            if (isBlock && (e.has("declaration") || (e.keyword == "subroutine" && e.has("params")) ||
                            (e.keyword == "enum" && e.has("values"))))
                isBlock = false;
            if (isBlock) open.push_back(added);
        }
    }
    if (!open.empty()) Fail(line, "block '" + open.back()->keyword + "' is not closed with end");
    return d;
}

bool IsKnownFormat(const std::string& format) {
    return format == "dwarf2" || format == "dwarf1" || format == "vendor" || format == "coff";
}

void SelectFormatStatements(Description& d) {
    std::vector<AsmStatement> kept;
    // One entry per open .if: whether its branch is taken, and whether an
    // .else has been met.
    std::vector<std::pair<bool, bool>> open;
    auto taking = [&] {
        for (const auto& o : open)
            if (!o.first) return false;
        return true;
    };
    for (const AsmStatement& st : d.program) {
        if (st.kind != AsmStatement::Conditional) {
            if (taking()) kept.push_back(st);
            continue;
        }
        if (st.name == ".if") {
            const bool match = std::find(st.args.begin(), st.args.end(), d.format) != st.args.end();
            open.push_back({match, false});
        } else if (st.name == ".else") {
            if (open.empty() || open.back().second) Fail(st.line, ".else without .if");
            open.back() = {!open.back().first, true};
        } else {
            if (open.empty()) Fail(st.line, ".endif without .if");
            open.pop_back();
        }
    }
    if (!open.empty()) Fail(d.program.empty() ? 0 : d.program.back().line, ".if without .endif");
    d.program = std::move(kept);
}

Description ParseDescription(const std::string& path) {
    g_path = path;
    std::ifstream f(path, std::ios::binary);
    if (!f) throw FixtureError(path + ": cannot open the description");
    std::stringstream ss;
    ss << f.rdbuf();
    return ParseDescriptionText(ss.str(), path);
}

}  // namespace fixture
