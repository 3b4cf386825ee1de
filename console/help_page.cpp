/*
 * Turns a help topic's HTML into plain cp932 text, broken into lines for a given screen width. The
 * markup is read once, tag by tag, into blocks of text, list items, tables and code; each block is
 * then laid out by its kind, and the lines are joined. Text stays UTF-8 while it is gathered and
 * is converted when its block or cell is finished. From there on widths are byte counts, so all
 * cutting must fall between whole characters. A reader serves for one page only, because it gives
 * its blocks away at the end.
 */
#include "console/help_page.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/cp932.h"
#include "engine/host/host_text.h"

namespace orv::console {

namespace {

enum class BlockKind { Title, Paragraph, Item, Table, Code };

// A Table holds its content in rows and leaves text empty; the other kinds use text and leave rows
// empty.
struct Block {
    BlockKind kind = BlockKind::Paragraph;
    std::string text;                             // cp932
    std::vector<std::vector<std::string>> rows;   // Table: cp932 cells
};

// "&amp;" and the like, and numeric references, as UTF-8.
std::string DecodeEntity(const std::string& name) {
    if (name == "amp") return "&";
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "quot") return "\"";
    if (name == "apos") return "'";
    if (name == "nbsp") return " ";
    if (name.size() > 1 && name[0] == '#') {
        // "#x3042" is read as hex behind its two leading characters, "#65" as decimal behind one.
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const unsigned long cp = std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
        std::string out;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // 0x3042 gives E3 81 82. A code point from 0x10000 up takes none of the branches and
            // yields an empty string.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        return out;
    }
    // An unknown name goes back into the text as it was written.
    return "&" + name + ";";
}

// Cuts blanks only. Outside code, Text() has already turned tabs and line ends into blanks. A
// string of nothing but blanks gives "", which EndText() uses to tell that there is no block to
// make.
std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Collects the page's blocks from its markup.
class PageReader {
public:
    std::vector<Block> Read(const std::string& html) {
        size_t i = 0;
        while (i < html.size() && !ended_) {
            const char c = html[i];
            if (c == '<') {
                const size_t close = html.find('>', i);
                // A '<' that is never closed ends the reading; the text before it is still turned
                // into a block below the loop.
                if (close == std::string::npos) break;
                Tag(html.substr(i + 1, close - i - 1));
                i = close + 1;
                if (skipTo_.empty()) continue;
                // Past the closing tag, its '>' included.
                const size_t end = html.find(skipTo_, i);
                const size_t behind = end == std::string::npos ? end : html.find('>', end);
                // Without a closing tag the rest of the page is skipped.
                i = behind == std::string::npos ? html.size() : behind + 1;
                skipTo_.clear();
                continue;
            }
            if (c == '&') {
                const size_t semi = html.find(';', i);
                // The name may have at most nine characters, so a plain '&' with a semicolon far
                // behind it stays ordinary text.
                if (semi != std::string::npos && semi - i <= 10) {
                    Text(DecodeEntity(html.substr(i + 1, semi - i - 1)));
                    i = semi + 1;
                    continue;
                }
            }
            // A UTF-8 character arrives here in several calls, one byte each. That works because
            // Text() compares only with ASCII and the conversion waits until text_ is complete.
            Text(std::string(1, c));
            ++i;
        }
        // Keeps what the page left open: text with no tag behind it, and the rows of a table that
        // was not closed, for instance because an <hr> ended the page.
        EndText();
        EndTable();
        return std::move(blocks_);
    }

private:
    void Text(const std::string& t) {
        if (inCode_) {
            // A command's form or example keeps its lines as written.
            for (char c : t)
                if (c != '\r') text_.push_back(c);
            return;
        }
        for (char c : t) {
            // Blanks and line ends run together into one blank, as a browser shows them.
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                // Nothing is added to an empty text_, so a block never begins with a blank.
                if (!text_.empty() && text_.back() != ' ') text_.push_back(' ');
                continue;
            }
            text_.push_back(c);
        }
    }

    // The text gathered so far becomes a block of the given kind.
    void EndText(BlockKind kind = BlockKind::Paragraph) {
        std::string t = Trimmed(text_);
        text_.clear();
        if (inCell_ || t.empty()) {
            // Inside a cell a tag such as <p> or <br> makes no block; the text stays in text_
            // until the closing cell tag takes it.
            if (inCell_) text_ = t;
            return;
        }
        Block b;
        b.kind = kind;
        b.text = Utf8ToCp932(t);
        blocks_.push_back(std::move(b));
    }

    void EndTable() {
        if (!table_.rows.empty()) blocks_.push_back(std::move(table_));
        // The rows were moved out above, so the table is set up afresh before it collects again.
        table_ = Block{BlockKind::Table, "", {}};
    }

    void Tag(std::string tag) {
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.erase(0, 1);
        size_t n = 0;
        while (n < tag.size() && std::isalnum(static_cast<unsigned char>(tag[n]))) ++n;
        // The name ends at the first character that is no letter or digit, so "br/" and "td
        // class=..." give "br" and "td". A comment or doctype gives an empty name and matches
        // nothing below.
        std::string name = tag.substr(0, n);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!closing && (name == "head" || name == "script" || name == "style")) {
            skipTo_ = "</" + name;
            return;
        }
        if (name == "hr") {
            EndText();
            ended_ = true;
            return;
        }
        if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
            // The opening tag closes off the text before the heading as a paragraph; only the
            // closing tag makes a Title of what was gathered since.
            EndText(closing ? BlockKind::Title : BlockKind::Paragraph);
            return;
        }
        if (name == "li") {
            // Works as for headings: text becomes an Item only at its closing tag.
            EndText(closing ? BlockKind::Item : BlockKind::Paragraph);
            return;
        }
        if (name == "pre") {
            if (!closing) {
                // Must come before inCode_ is set, so that the text in front is not taken into the
                // code block.
                EndText();
                inCode_ = true;
                return;
            }
            inCode_ = false;
            Block b{BlockKind::Code, Utf8ToCp932(text_), {}};
            text_.clear();
            if (!b.text.empty()) blocks_.push_back(std::move(b));
            return;
        }
        if (name == "p" || name == "div" || name == "br" || name == "ul" || name == "ol") {
            EndText();
            return;
        }
        if (name == "table") {
            EndText();
            if (closing) EndTable();
            return;
        }
        if (name == "tr") {
            if (!closing) table_.rows.emplace_back();
            return;
        }
        if (name == "td" || name == "th") {
            if (!closing) {
                EndText();
                inCell_ = true;
                text_.clear();
                return;
            }
            // A cell outside any row gets a row of its own, as back() needs one.
            if (table_.rows.empty()) table_.rows.emplace_back();
            table_.rows.back().push_back(Utf8ToCp932(Trimmed(text_)));
            text_.clear();
            inCell_ = false;
        }
    }

    std::vector<Block> blocks_;
    Block table_{BlockKind::Table, "", {}};
    std::string text_;
    std::string skipTo_;
    bool inCell_ = false;
    bool inCode_ = false;
    bool ended_ = false;
};

// Bytes serve as columns: in cp932 a one-byte character takes one column, a two-byte character
// two.
int Width(const std::string& cp932) { return static_cast<int>(cp932.size()); }

// Japanese punctuation that never begins a line (cp932): 、。，．）」』】
bool ClosesText(const std::string& ch) {
    static const char* const kClosing[] = {"\x81\x41", "\x81\x42", "\x81\x43", "\x81\x44",
                                           "\x81\x6A", "\x81\x76", "\x81\x78", "\x81\x7A"};
    for (const char* c : kClosing)
        if (ch == c) return true;
    return false;
}

// Breaks text into lines of at most width columns: between words of plain
// text, and between any two Japanese characters. The first line follows
// first, the others indent.
std::vector<std::string> Wrap(const std::string& text, int width, const std::string& first,
                              const std::string& indent) {
    std::vector<std::string> lines;
    std::string line = first;
    bool lineHasText = false;
    int textStart = Width(first);  // where the line's text begins, behind its prefix
    int lastStart = 0;             // where the last character or word of the line begins
    auto fits = [&](const std::string& piece) { return Width(line) + Width(piece) <= width; };
    auto newLine = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        line = indent;
        textStart = Width(indent);
        lineHasText = false;
    };
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::string piece;
        if (b == ' ') {
            // Blanks are dropped at the start of a line. One added to a full line may pass the
            // width, but newLine() strips it again.
            if (lineHasText) line.push_back(' ');
            ++i;
            continue;
        }
        if (b < 0x80) {
            // A word of plain text is kept whole unless it is wider than a line.
            size_t end = i;
            while (end < text.size() && text[end] != ' ' && static_cast<unsigned char>(text[end]) < 0x80) ++end;
            piece = text.substr(i, end - i);
            i = end;
            if (!fits(piece) && lineHasText) newLine();
            // Cuts up a word wider than a line: with width 20 and no prefix, 45 characters give
            // two full lines and leave 5 for the code below. The test against width ends the loop
            // when the indent alone fills the line, where no piece could be cut off and the loop
            // would not end.
            while (!fits(piece) && Width(line) < width) {
                const size_t room = static_cast<size_t>(width - Width(line));
                line += piece.substr(0, room);
                piece.erase(0, room);
                lineHasText = true;
                newLine();
            }
            // The word ended exactly at the edge, so nothing is left to place.
            if (piece.empty()) continue;
        } else {
            piece = text.substr(i, Cp932CharLength(text, i));
            i += piece.size();
            if (!fits(piece) && lineHasText) {
                // Closing punctuation takes the character before it along.
                std::string carried;
                if (ClosesText(piece) && lastStart > textStart && lastStart < Width(line)) {
                    // With width 20, ten two-byte characters fill a line and lastStart is 18. A
                    // closing mark then moves the tenth character down with it. The check against
                    // textStart keeps at least one character or word on the line above.
                    carried = line.substr(static_cast<size_t>(lastStart));
                    line.resize(static_cast<size_t>(lastStart));
                }
                newLine();
                if (!carried.empty()) {
                    line += carried;
                    lineHasText = true;
                }
            }
        }
        lastStart = Width(line);
        line += piece;
        lineHasText = true;
    }
    // Empty text still gives one line, which keeps empty lines in code and rows whose last cell is
    // empty.
    if (lineHasText || lines.empty()) newLine();
    return lines;
}

void AppendTable(const Block& table, int width, std::vector<std::string>& out) {
    // Columns line up at the widest cell of the column before them; the
    // first column takes at most half of the width.
    std::vector<int> columns;
    for (const auto& row : table.rows) {
        // The last cell of a row is left out: nothing is lined up behind it, and it may wrap.
        for (size_t c = 0; c + 1 < row.size(); ++c) {
            if (columns.size() <= c) columns.push_back(0);
            columns[c] = std::max(columns[c], std::min(Width(row[c]), width / 2));
        }
    }
    for (const auto& row : table.rows) {
        std::string line = "  ";
        for (size_t c = 0; c < row.size(); ++c) {
            if (c + 1 == row.size()) {
                // Further lines of the last cell are indented to the column where the cell begins.
                const std::vector<std::string> wrapped =
                    Wrap(row[c], width, line, std::string(static_cast<size_t>(Width(line)), ' '));
                out.insert(out.end(), wrapped.begin(), wrapped.end());
                break;
            }
            line += row[c];
            // In a column 8 wide, a cell of 2 gets 6 + 2 blanks. A cell wider than the column's
            // limit makes pad negative; it still gets the 2 blanks, and the rest of its row moves
            // right.
            const int pad = columns[c] - Width(row[c]);
            line += std::string(static_cast<size_t>(std::max(pad, 0) + 2), ' ');
        }
    }
}

}  // namespace

std::string HelpPageText(const std::string& html, int width) {
    // Keeps room for text behind the prefixes of up to four columns used below, even when the
    // caller gives zero or a negative width.
    width = std::max(width, 20);
    const std::vector<Block> blocks = PageReader().Read(html);
    std::vector<std::string> lines;
    BlockKind previous = BlockKind::Title;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        // Blocks of different kinds and paragraphs stand apart.
        if (b > 0 && (block.kind != previous || block.kind == BlockKind::Paragraph)) lines.emplace_back();
        previous = block.kind;
        std::vector<std::string> part;
        switch (block.kind) {
        case BlockKind::Title:
        case BlockKind::Paragraph:
            part = Wrap(block.text, width, "", "");
            break;
        case BlockKind::Item:
            // "・" in cp932.
            part = Wrap(block.text, width, "\x81\x45", "  ");
            break;
        case BlockKind::Table:
            AppendTable(block, width, part);
            break;
        case BlockKind::Code:
            // Indented, one line per line; a line wider than the page goes on below.
            for (size_t at = 0; at <= block.text.size();) {
                // Without a further line end, find() gives npos and min() makes it the text's
                // size. For "a\nb" the lines start at 0 and 2, and at = 4 ends the loop.
                const size_t end = std::min(block.text.find('\n', at), block.text.size());
                const std::vector<std::string> wrapped = Wrap(block.text.substr(at, end - at), width, "  ", "    ");
                part.insert(part.end(), wrapped.begin(), wrapped.end());
                at = end + 1;
            }
            break;
        }
        lines.insert(lines.end(), part.begin(), part.end());
    }
    std::string text;
    // Line ends stand only between lines, so the text does not end with one, and a page without
    // blocks gives "".
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

std::string HelpTopicText(const std::string& folder, int context, int width) {
    // Opened as binary, so the bytes arrive unchanged; Text() deals with carriage returns itself.
    std::ifstream f(folder + "/" + std::to_string(context) + ".html", std::ios::binary);
    // The notice is converted to cp932 like a page's text, but it is not wrapped to width.
    if (!f) return Utf8ToCp932("このトピック (" + std::to_string(context) + ") のヘルプはありません。");
    return HelpPageText(std::string(std::istreambuf_iterator<char>(f), {}), width);
}

}  // namespace orv::console
