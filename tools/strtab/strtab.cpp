// String-table generator: reads the UTF-8 table source and writes a C++ file
// holding every entry as cp932 bytes, sorted by number.
//
// Source format, one entry per line:
//   number<TAB>text
// The text may use the escapes \n \r \t \\ \" \0 and \xHH (a raw byte placed
// into the cp932 output as it is). Lines that are empty or start with '#' are
// comments. A text that does not convert to cp932, a repeated number or a
// line without its tab stops the build.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orv_strtab strings.txt out.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) Fail(argv[1], "cannot read");
    std::map<long, std::string> entries;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string where = std::string(argv[1]) + ":" + std::to_string(lineNo);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) Fail(where, "expected number<TAB>text");
        char* end = nullptr;
        long n = std::strtol(line.c_str(), &end, 10);
        if (end != line.c_str() + tab || n < 0 || n > 65535) Fail(where, "bad entry number");
        if (entries.count(n)) Fail(where, "entry " + std::to_string(n) + " given twice");
        entries[n] = Convert(where, line.substr(tab + 1));
    }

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

    // Written only when changed, so an unchanged table rebuilds nothing.
    std::string text = out.str();
    {
        std::ifstream old(argv[2], std::ios::binary);
        std::ostringstream prev;
        prev << old.rdbuf();
        if (old && prev.str() == text) return 0;
    }
    std::ofstream o(argv[2], std::ios::binary);
    o << text;
    if (!o) Fail(argv[2], "cannot write");
    return 0;
}
