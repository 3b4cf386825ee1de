// The command reference (docs/commands.md), from which the build makes the
// help file's command pages: HELP with any keyword shows that command's own
// page in the text-mode program, with the command's form; and the example
// of every page runs on the demo as written, without an error message.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/host/host_text.h"
#include "engine/interp/keyword_table.h"
#include "resources/string_names.h"
#include "support/demo_pipe.h"
#include "views/frame/help_contexts.h"

namespace orv {
namespace {

struct Page {
    int context = 0;
    std::string title;
    std::string form;                  // the first line of the first code block
    std::vector<std::string> example;  // the code block after "Example:"
};

std::map<int, Page> ReferencePages() {
    std::ifstream f(std::string(ORV_SOURCE_DIR) + "/docs/commands.md", std::ios::binary);
    std::map<int, Page> pages;
    Page* page = nullptr;
    bool exampleDue = false, inExample = false, formDue = false;
    for (std::string line; std::getline(f, line);) {
        if (line.rfind("<!-- help ", 0) == 0) {
            const int context = std::stoi(line.substr(10));
            page = &pages[context];
            page->context = context;
            formDue = true;
            exampleDue = inExample = false;
            continue;
        }
        if (page == nullptr) continue;
        if (line.rfind("## ", 0) == 0) page->title = line.substr(3);
        const bool code = line.rfind("    ", 0) == 0;
        if (code && formDue) {
            page->form = line.substr(4);
            formDue = false;
        }
        if (line == "Example:") exampleDue = true;
        if (code && (exampleDue || inExample)) {
            page->example.push_back(line.substr(4));
            inExample = true;
            exampleDue = false;
        } else if (!line.empty()) {
            inExample = false;
        }
    }
    return pages;
}

// The messages by which a command says that it failed, as the program
// prints them.
std::vector<std::string> FailureTexts() {
    std::vector<std::string> texts;
    for (int m : {msg::kBadAddress, msg::kBadData, msg::kBadFormat, msg::kBadCommandFormat, msg::kCommandError,
                  msg::kFileNotFound, msg::kCannotOpenFile, msg::kCannotCreateFile, msg::kNoSuchSetting,
                  msg::kSearchDataNotFound, msg::kNoSuchVariable, msg::kExpressionError, msg::kBusAddressMapError,
                  msg::kNotWhileTargetRuns, msg::kMacroNotClosed}) {
        std::string t = Cp932ToUtf8(MessageString(m));
        t.erase(0, t.find_first_not_of("\n "));
        texts.push_back(t);
    }
    return texts;
}

TEST(CommandReference, EveryPageShowsItsFormAndNearlyAllAnExample) {
    const std::map<int, Page> pages = ReferencePages();
    int withoutExample = 0;
    for (const auto& [context, page] : pages) {
        EXPECT_FALSE(page.title.empty()) << context;
        EXPECT_FALSE(page.form.empty()) << page.title;
        // Only the commands this probe does not have go without one.
        if (page.example.empty()) {
            ++withoutExample;
            EXPECT_NE(page.title.find("not available"), std::string::npos) << page.title;
        }
    }
    EXPECT_GE(pages.size(), 90u);
    EXPECT_LE(withoutExample, 8);
}

TEST(CommandReference, EveryExampleRunsOnTheDemo) {
    const std::vector<std::string> failures = FailureTexts();
    std::vector<const Page*> pages;
    const std::map<int, Page> reference = ReferencePages();
    for (const auto& [context, page] : reference)
        if (!page.example.empty()) pages.push_back(&page);
    // A few sessions at a time: each starts the program on a demo of its own.
    constexpr size_t kAtOnce = 4;
    for (size_t first = 0; first < pages.size(); first += kAtOnce) {
        std::vector<std::future<std::pair<std::string, int>>> runs;
        for (size_t i = first; i < pages.size() && i < first + kAtOnce; ++i) {
            std::string input;
            for (const std::string& line : pages[i]->example) input += line + "\n";
            runs.push_back(std::async(std::launch::async, [input] {
                testing::DemoPipe demo;
                std::string out = demo.Run(input);
                return std::make_pair(out, demo.Status());
            }));
        }
        for (size_t i = first; i < pages.size() && i < first + kAtOnce; ++i) {
            const auto [out, status] = runs[i - first].get();
            const Page& page = *pages[i];
            EXPECT_EQ(status, 0) << page.title << "\n" << out;
            for (const std::string& failure : failures)
                EXPECT_EQ(out.find(failure), std::string::npos) << page.title << ": " << failure << "\n" << out;
            // The line assembler's answer to a line it refuses.
            EXPECT_EQ(out.find("\n?\n"), std::string::npos) << page.title << "\n" << out;
        }
    }
}

// HELP with each keyword of the command language (each of its spellings)
// prints the page of that keyword's command: its title and its form.
TEST(CommandReference, HelpWithAKeywordShowsThatCommandsPage) {
    const std::map<int, Page> pages = ReferencePages();
    std::string input;
    for (const BuiltinKeyword& k : BuiltinKeywordList()) input += std::string("HELP ") + k.name + "\n";
    testing::DemoPipe demo;
    const std::string out = demo.Run(input);
    for (const BuiltinKeyword& k : BuiltinKeywordList()) {
        const std::string echo = std::string(">HELP ") + k.name + "\n";
        const size_t at = out.find(echo);
        ASSERT_NE(at, std::string::npos) << k.name << "\n" << out;
        const size_t end = out.find("\n>", at + echo.size());
        const std::string shown = out.substr(at + echo.size(), end - at - echo.size());
        const auto page = pages.find(HelpContextForCommand(k.code - 0x80));
        ASSERT_NE(page, pages.end()) << k.name << " has no page";
        std::string title = page->second.title;
        std::erase(title, '`');
        EXPECT_EQ(shown.rfind(title, 0), 0u) << k.name << " shows:\n" << shown;
        EXPECT_NE(shown.find(page->second.form), std::string::npos) << k.name << " shows:\n" << shown;
    }
}

}  // namespace
}  // namespace orv
