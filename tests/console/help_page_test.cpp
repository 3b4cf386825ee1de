// The window program's help pages as the text-mode program prints them:
// every shipped page without markup, within the width, two-byte characters
// whole; the command summary's table lined up.
#include "console/help_page.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/cp932.h"
#include "engine/host/host_text.h"

namespace orv::console {
namespace {

namespace fs = std::filesystem;

const fs::path kPages = fs::path(ORV_SOURCE_DIR) / "resources/help";
// What the build ships: those pages and the command pages made from the
// command reference.
const fs::path kShippedPages = fs::path(ORV_BUILD_DIR) / "bin/ZVQV831Q.HLP";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(HelpPage, EveryShippedPageBecomesPlainTextWithinTheWidth) {
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(kShippedPages)) {
        if (entry.path().extension() != ".html") continue;
        const std::string html = Read(entry.path());
        for (int width : {40, 79}) {
            const std::string text = HelpPageText(html, width);
            const std::string name = entry.path().filename().string() + " at " + std::to_string(width);
            ASSERT_FALSE(text.empty()) << name;
            bool ok = false;
            const std::string utf8 = Cp932ToUtf8(text, &ok);
            EXPECT_TRUE(ok) << name << ": a two-byte character was cut\n" << utf8;
            // No markup is left ('<' stands in commands: "< file", "n<3").
            for (size_t lt = utf8.find('<'); lt != std::string::npos; lt = utf8.find('<', lt + 1))
                EXPECT_FALSE(lt + 1 < utf8.size() && (std::isalpha(static_cast<unsigned char>(utf8[lt + 1])) ||
                                                      utf8[lt + 1] == '/' || utf8[lt + 1] == '!'))
                    << name << "\n" << utf8;
            EXPECT_EQ(utf8.find("&amp;"), std::string::npos) << name << "\n" << utf8;
            // The navigation links under the rule are left out.
            EXPECT_EQ(utf8.find("目次 | "), std::string::npos) << name << "\n" << utf8;
            // No line begins with closing punctuation.
            EXPECT_EQ(utf8.find("\n。"), std::string::npos) << name << "\n" << utf8;
            EXPECT_EQ(utf8.find("\n、"), std::string::npos) << name << "\n" << utf8;
            for (const std::string& line : Lines(text)) {
                EXPECT_LE(static_cast<int>(line.size()), width) << name << ": " << Cp932ToUtf8(line);
                // Lines are cut between characters: each one holds whole ones.
                Cp932ToUtf8(line, &ok);
                EXPECT_TRUE(ok) << name << ": " << line;
            }
        }
        ++pages;
    }
    EXPECT_GE(pages, 120);
}

TEST(HelpPage, TheCommandSummaryKeepsItsTitleParagraphsAndTable) {
    const std::string text = Cp932ToUtf8(HelpPageText(Read(kPages / "1401.html"), 79));
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 12u) << text;
    EXPECT_EQ(lines[0], "コマンド");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].rfind("ORVANTE の操作はすべて", 0), 0u) << text;
    // The table's second column starts in one place on every row.
    std::vector<size_t> columns;
    for (const char* row : {"プログラムのロード", "実行（F5）", "終了"}) {
        for (const std::string& l : lines) {
            const size_t at = l.find(row);
            if (at != std::string::npos) columns.push_back(Utf8ToCp932(l.substr(0, at)).size());
        }
    }
    ASSERT_EQ(columns.size(), 3u) << text;
    EXPECT_EQ(columns[0], columns[1]) << text;
    EXPECT_EQ(columns[1], columns[2]) << text;
    EXPECT_NE(text.find("\n  EXIT "), std::string::npos) << text;
    EXPECT_NE(text.find("HELP コマンド でそのコマンドのヘルプを開きます。"), std::string::npos) << text;
}

// A command's form and example keep their lines, indented; a line wider
// than the page goes on below.
TEST(HelpPage, CodeKeepsItsLines) {
    const std::string html = "<h2>T</h2><p>Example:</p><pre class=\"example\">A 100000\nMOV 5,r10\n.</pre>"
                             "<pre>PRINTF 'a long format text'</pre>";
    EXPECT_EQ(Cp932ToUtf8(HelpPageText(html, 20)),
              "T\n\nExample:\n\n  A 100000\n  MOV 5,r10\n  .\n  PRINTF 'a long\n    format text'");
}

TEST(HelpPage, ListItemsEntitiesAndAMissingTopic) {
    const std::string html =
        "<html><head><title>T</title></head><body><h2>A &amp; B</h2><p>x&lt;y</p>"
        "<ul><li>one</li><li>two words</li></ul><hr><p>nav</p></body></html>";
    EXPECT_EQ(Cp932ToUtf8(HelpPageText(html, 40)), "A & B\n\nx<y\n\n・one\n・two words");
    // A long item wraps under its text, never inside a word.
    EXPECT_EQ(Cp932ToUtf8(HelpPageText("<ul><li>alpha beta gamma delta</li></ul>", 20)),
              "・alpha beta gamma\n  delta");
    EXPECT_EQ(Cp932ToUtf8(HelpTopicText("/no/such/folder", 1401, 79)), "このトピック (1401) のヘルプはありません。");
}

}  // namespace
}  // namespace orv::console
