// The Back-trace window's four line forms, cut at the fixed fields of a
// call-chain line: with a line record, without one (blanks for the
// position), and with a file name longer than its 12-character field.
#include <gtest/gtest.h>

#include <string>

#include "views/btrace/btrace_line.h"

namespace orv::views {
namespace {

TEST(BacktraceLineForms, EachOptionPairCutsTheFixedFields) {
    const std::string withLine = " demo.c      :  27 : 00010040 main()";
    const std::string noLine = std::string(" ") + std::string(18, ' ') + ": 00010100 _start()";
    const std::string longName = " averylongname.c:  27 : 00010040 main()";
    const struct {
        const std::string* line;
        uint16_t options;
        const char* shown;
    } rows[] = {
        {&withLine, 3, " demo.c      :  27 : 00010040 main()"},
        {&withLine, 1, " demo.c      :  27 : main()"},
        {&withLine, 2, " 00010040 main()"},
        {&withLine, 0, " main()"},
        {&noLine, 3, "                   : 00010100 _start()"},
        {&noLine, 1, "                   : _start()"},
        {&noLine, 2, " 00010100 _start()"},
        {&noLine, 0, " _start()"},
        // The fields shift with the name and are cut where they stand.
        {&longName, 3, " averylongname.c:  27 : 00010040 main()"},
        {&longName, 1, " averylongname.c:  27: 00010040 main()"},
        {&longName, 2, "7 : 00010040 main()"},
        {&longName, 0, "7: 00010040 main()"},
    };
    for (const auto& r : rows) EXPECT_EQ(BacktraceDisplayLine(*r.line, r.options), r.shown) << r.options << " " << *r.line;
    EXPECT_EQ(BacktraceDisplayLine("", 3), "");
}

}  // namespace
}  // namespace orv::views
