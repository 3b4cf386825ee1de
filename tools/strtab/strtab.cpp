// String-table generator: reads the UTF-8 table source and writes a C++ file
// holding every entry as cp932 bytes, sorted by number, and a header of the
// entries' named constants.
//
// Source format, one entry per line:
//   number<TAB>name<TAB>text
// The name is "msg:Name" (msg::kName = number - 1, the message number),
// "status:Name" (status::kName = number - 721, the status text number),
// "str:Name" (str::kName = number) or "-" (no constant). The text may use the
// escapes \n \r \t \\ \" \0 and \xHH (a raw byte placed into the cp932 output
// as it is). Lines that are empty or start with '#' are comments. A text that
// does not convert to cp932, a repeated number or name, a bad name or a line
// without its two tabs stops the build.
#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

bool ToCp932(const std::string& utf8, std::string& out) {
    if (utf8.empty()) return true;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string buf(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = buf.data();
    std::size_t outLeft = buf.size();
    std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    out.append(buf.data(), static_cast<std::size_t>(o - buf.data()));
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text of one entry: escapes resolved, UTF-8 runs converted to cp932.
std::string Convert(const std::string& where, const std::string& text) {
    std::string out;
    std::string run;
    auto flush = [&] {
        if (!ToCp932(run, out)) Fail(where, "text does not convert to cp932: " + run);
        run.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            run.push_back(c);
            continue;
        }
        if (++i >= text.size()) Fail(where, "escape at the end of the line");
        switch (text[i]) {
        case 'n': run.push_back('\n'); break;
        case 'r': run.push_back('\r'); break;
        case 't': run.push_back('\t'); break;
        case '\\': run.push_back('\\'); break;
        case '"': run.push_back('"'); break;
        case '0': run.push_back('\0'); break;
        case 'x': {
            int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) Fail(where, "bad \\x escape");
            flush();
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
            break;
        }
        default: Fail(where, std::string("unknown escape \\") + text[i]);
        }
    }
    flush();
    return out;
}

std::string Literal(const std::string& bytes) {
    std::string s = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            s.push_back(static_cast<char>(c));
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\%03o", c);
            s += b;
        }
    }
    s += "\"";
    return s;
}


// The numberings a name can live in: its namespace, the entry that is number
// 0, and what the numbers are for.
struct Numbering {
    std::string_view space;
    long firstEntry;
    const char* comment;
};
const Numbering kNumberings[] = {
    {"msg", 1, "Messages by name: message n is entry n + 1 (ReportError; PendingMessage holds n + 1)."},
    {"status", 721, "Status texts by name: status text n is entry 721 + n (ReportErrorClass, classes 1 and 5)."},
    {"str", 0, "String-table entries by name (StringTableEntry)."},
};

struct Named {
    std::string name;
    long value;
    std::string text;  // the UTF-8 source text, for the comment
};
// By numbering, then by entry number.
using NamedEntries = std::map<std::string_view, std::map<long, Named>>;

bool IsName(const std::string& s) {
    if (s.empty() || !std::isupper(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Takes the name column of an entry into named; stops the build on a bad one.
void AddName(const std::string& where, const std::string& column, long entry, const std::string& text,
             NamedEntries& named) {
    if (column == "-") return;
    const std::size_t colon = column.find(':');
    const Numbering* numbering = nullptr;
    for (const Numbering& k : kNumberings)
        if (colon != std::string::npos && std::string_view(column).substr(0, colon) == k.space) numbering = &k;
    if (!numbering) Fail(where, "name must be msg:Name, status:Name, str:Name or -");
    const std::string name = column.substr(colon + 1);
    if (!IsName(name) || name == "FirstEntry")
        Fail(where, "a name is letters and digits starting with a capital (not FirstEntry): " + column);
    if (entry < numbering->firstEntry) Fail(where, column + " lies before the first entry of its numbering");
    auto& space = named[numbering->space];
    for (const auto& [n, e] : space)
        if (e.name == name) Fail(where, "name given twice: " + column);
    space[entry] = Named{name, entry - numbering->firstEntry, text};
}

// One line of source text for a comment.
std::string CommentText(std::string text) {
    for (std::size_t i = 0; (i = text.find("*/", i)) != std::string::npos;) text.replace(i, 2, "* /");
    constexpr std::size_t kMost = 60;
    if (text.size() > kMost) {
        std::size_t cut = kMost;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        text = text.substr(0, cut) + "...";
    }
    if (!text.empty() && text.back() == '\\') text += ' ';  // no line splice
    return text;
}

std::string TableSource(const std::map<long, std::string>& entries) {
    std::ostringstream out;
    out << "// Generated from strings.txt by orv_strtab; do not edit.\n"
           "#include <algorithm>\n#include <string_view>\n\n"
           "namespace orv {\n\nnamespace {\n\n"
           "struct Entry {\n    int number;\n    const char* text;\n    unsigned length;\n};\n\n"
           "const Entry kEntries[] = {\n";
    for (const auto& [n, text] : entries) {
        out << "    {" << n << ", " << Literal(text) << ", " << text.size() << "u},\n";
    }
    out << "};\n\n"
           "const Entry* Find(int n) {\n"
           "    const Entry* end = kEntries + sizeof kEntries / sizeof kEntries[0];\n"
           "    const Entry* e = std::lower_bound(kEntries, end, n,\n"
           "                                      [](const Entry& a, int b) { return a.number < b; });\n"
           "    return e != end && e->number == n ? e : nullptr;\n"
           "}\n\n}  // namespace\n\n"
           "std::string_view StringTableEntry(int n) {\n"
           "    const Entry* e = Find(n);\n"
           "    return e ? std::string_view(e->text, e->length) : std::string_view();\n"
           "}\n\n"
           "bool HasStringTableEntry(int n) { return Find(n) != nullptr; }\n\n"
           "}  // namespace orv\n";
    return out.str();
}

std::string NamesHeader(const NamedEntries& named) {
    std::ostringstream out;
    out << "// Generated from strings.txt by orv_strtab; do not edit.\n#pragma once\n\nnamespace orv {\n";
    for (const Numbering& k : kNumberings) {
        out << "\n// " << k.comment << "\nnamespace " << k.space << " {\n";
        if (k.firstEntry != 0) out << "inline constexpr int kFirstEntry = " << k.firstEntry << ";\n";
        auto it = named.find(k.space);
        if (it != named.end()) {
            for (const auto& [entry, e] : it->second)
                out << "inline constexpr int k" << e.name << " = " << e.value << ";  // " << CommentText(e.text)
                    << "\n";
        }
        out << "}  // namespace " << k.space << "\n";
    }
    out << "\n}  // namespace orv\n";
    return out.str();
}

// Written only when changed, so an unchanged table rebuilds nothing.
void WriteIfChanged(const char* path, const std::string& text) {
    {
        std::ifstream old(path, std::ios::binary);
        std::ostringstream prev;
        prev << old.rdbuf();
        if (old && prev.str() == text) return;
    }
    std::ofstream o(path, std::ios::binary);
    o << text;
    if (!o) Fail(path, "cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: orv_strtab strings.txt out.cpp names.h\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) Fail(argv[1], "cannot read");
    std::map<long, std::string> entries;
    NamedEntries named;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string where = std::string(argv[1]) + ":" + std::to_string(lineNo);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        if (tab == std::string::npos || tab == 0 || tab2 == std::string::npos)
            Fail(where, "expected number<TAB>name<TAB>text");
        char* end = nullptr;
        long n = std::strtol(line.c_str(), &end, 10);
        if (end != line.c_str() + tab || n < 0 || n > 65535) Fail(where, "bad entry number");
        if (entries.count(n)) Fail(where, "entry " + std::to_string(n) + " given twice");
        const std::string text = line.substr(tab2 + 1);
        entries[n] = Convert(where, text);
        AddName(where, line.substr(tab + 1, tab2 - tab - 1), n, text, named);
    }
    WriteIfChanged(argv[2], TableSource(entries));
    WriteIfChanged(argv[3], NamesHeader(named));
    return 0;
}
