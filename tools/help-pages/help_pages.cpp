// Help-page generator: reads the command reference (docs/commands.md, UTF-8
// Markdown) and writes the help file's page of every command topic, named
// by its context number ("2035.html"), and the list of the commands
// ("commands.html"), into the help folder.
//
// The reference is a row of sections, each opened by the line
//   <!-- help N -->
// (N the context number) and then its heading "## title". A section holds
// paragraphs, code blocks (lines indented by four blanks), tables (lines
// starting with '|', the second one the separator row) and lists ("- item",
// continued by lines indented by two blanks); `text` is code. What stands
// before the first section introduces the list of commands. A section
// without its heading, a context number given twice, or a page without a
// code block (every page shows the command's form) stops the build.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Section {
    int context = 0;
    std::string title;
    std::vector<std::string> lines;
    int firstLine = 0;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// Running text: `code` spans become <code>, the rest is escaped.
std::string Inline(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('`', i);
        const size_t close = open == std::string_view::npos ? open : text.find('`', open + 1);
        if (close == std::string_view::npos) {
            out += Escape(text.substr(i));
            break;
        }
        out += Escape(text.substr(i, open - i));
        out += "<code>" + Escape(text.substr(open + 1, close - open - 1)) + "</code>";
        i = close + 1;
    }
    return out;
}

std::string Plain(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '`') out.push_back(c);
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::vector<std::string> Cells(std::string_view row) {
    std::vector<std::string> cells;
    size_t i = row.find('|');
    while (i != std::string_view::npos) {
        const size_t next = row.find('|', i + 1);
        if (next == std::string_view::npos) break;
        std::string cell(row.substr(i + 1, next - i - 1));
        const size_t a = cell.find_first_not_of(' ');
        const size_t b = cell.find_last_not_of(' ');
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        i = next;
    }
    return cells;
}

// The HTML of a section's lines. Gives whether a code block was among them.
bool Body(const std::vector<std::string>& lines, std::string& html) {
    bool code = false;
    bool exampleNext = false;
    size_t i = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i];
        if (line.empty()) {
            ++i;
            continue;
        }
        if (StartsWith(line, "    ")) {
            html += exampleNext ? "<pre class=\"example\">" : "<pre>";
            bool first = true;
            for (; i < lines.size() && StartsWith(lines[i], "    "); ++i) {
                html += (first ? "" : "\n") + Escape(lines[i].substr(4));
                first = false;
            }
            html += "</pre>\n";
            code = true;
            exampleNext = false;
            continue;
        }
        exampleNext = false;
        if (line[0] == '|') {
            html += "<table>";
            for (size_t row = 0; i < lines.size() && !lines[i].empty() && lines[i][0] == '|'; ++i, ++row) {
                if (row == 1) continue;  // the separator row
                const char* cell = row == 0 ? "th" : "td";
                html += "<tr>";
                for (const std::string& c : Cells(lines[i]))
                    html += std::string("<") + cell + ">" + Inline(c) + "</" + cell + ">";
                html += "</tr>";
            }
            html += "</table>\n";
            continue;
        }
        if (StartsWith(line, "- ")) {
            html += "<ul>";
            while (i < lines.size() && StartsWith(lines[i], "- ")) {
                std::string item = lines[i].substr(2);
                for (++i; i < lines.size() && StartsWith(lines[i], "  ") && !StartsWith(lines[i], "    "); ++i)
                    item += " " + lines[i].substr(2);
                html += "<li>" + Inline(item) + "</li>";
            }
            html += "</ul>\n";
            continue;
        }
        std::string paragraph = line;
        for (++i; i < lines.size() && !lines[i].empty() && !StartsWith(lines[i], "    ") && lines[i][0] != '|' &&
                  !StartsWith(lines[i], "- ");
             ++i)
            paragraph += " " + lines[i];
        exampleNext = paragraph == "Example:";
        html += "<p>" + Inline(paragraph) + "</p>\n";
    }
    return code;
}

std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>" + Escape(Plain(title)) +
           "</title></head>\n<body>\n<h2>" + Inline(title) + "</h2>\n" + body +
           "<hr><p><a href=\"4.html\">目次</a> | <a href=\"commands.html\">コマンド一覧</a> | "
           "<a href=\"keywords.html\">キーワード</a> | <a href=\"usage.html\">ヘルプの使い方</a></p>\n</body></html>\n";
}

void Write(const std::string& folder, const std::string& name, const std::string& text) {
    std::ofstream f(folder + "/" + name, std::ios::binary);
    f << text;
    if (!f) Fail(folder + "/" + name, "cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) Fail("usage", "orv_help_pages <commands.md> <help folder>");
    const std::string source = argv[1];
    std::ifstream in(source, std::ios::binary);
    if (!in) Fail(source, "cannot be read");
    std::vector<std::string> intro;
    std::vector<Section> sections;
    std::string line;
    int number = 0;
    bool headingDue = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = source + ":" + std::to_string(number);
        if (StartsWith(line, "<!-- help ")) {
            if (headingDue) Fail(where, "a section without its heading");
            Section s;
            s.context = std::atoi(line.c_str() + 10);
            s.firstLine = number;
            if (s.context <= 0) Fail(where, "no context number");
            for (const Section& other : sections)
                if (other.context == s.context) Fail(where, "context " + std::to_string(s.context) + " given twice");
            sections.push_back(s);
            headingDue = true;
            continue;
        }
        if (headingDue) {
            if (line.empty()) continue;
            if (!StartsWith(line, "## ")) Fail(where, "the section's heading \"## title\" must come first");
            sections.back().title = line.substr(3);
            headingDue = false;
            continue;
        }
        if (sections.empty()) {
            if (!StartsWith(line, "# ")) intro.push_back(line);
            continue;
        }
        sections.back().lines.push_back(line);
    }
    if (headingDue) Fail(source, "the last section has no heading");
    if (sections.empty()) Fail(source, "no section");

    const std::string folder = argv[2];
    std::string list;
    for (const Section& s : sections) {
        std::string body;
        if (!Body(s.lines, body))
            Fail(source + ":" + std::to_string(s.firstLine), "the page of \"" + s.title + "\" shows no form");
        Write(folder, std::to_string(s.context) + ".html", Page(s.title, body));
        list += "<li><a href=\"" + std::to_string(s.context) + ".html\">" + Inline(s.title) + "</a></li>";
    }
    std::string introHtml;
    Body(intro, introHtml);
    Write(folder, "commands.html", Page("コマンド一覧", introHtml + "<ul>" + list + "</ul>\n"));
    return 0;
}
