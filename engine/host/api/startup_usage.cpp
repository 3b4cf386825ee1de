/*
 * Prints the usage or version text for a program that is only asked about itself, and tells the
 * caller whether it did so. The caller supplies its own usage and version text; the engine's
 * option table is appended to the usage only. No state is kept, and without a match nothing is
 * printed.
 */
#include "engine/host/api/startup_usage.h"

#include <iostream>

namespace orv {

bool AnswerInfoOption(const std::vector<std::string>& args, const std::string& usage, const std::string& version) {
    // The order of the arguments decides: "--version --help" prints the version alone. Every
    // element is compared, so a program name passed along is looked at too.
    for (const std::string& a : args) {
        if (a == "--help") {
            // Nothing is put between the two texts, so usage has to bring its own final line end.
            std::cout << usage << StartupOptionsUsage() << std::flush;
            return true;
        }
        if (a == "--version") {
            std::cout << version << std::flush;
            return true;
        }
    }
    return false;
}

// The adjacent literals join into one string. Numbers in brackets at the end of a description are
// defaults, and they have to follow the parser when it changes.
std::string StartupOptionsUsage() {
    // The option table of the start-up option parser, in its order.
    return "Start-up options of the engine (a letter or word, its value written directly behind):\n"
           "  -B<n>[,<m>]   symbol store of n/1000 blocks of 1 MB (64000; at most 200000), macro area of m KB (32)\n"
           "  -G<n>[,<m>]   the same as -B\n"
           "  -E<ext>       default extension of source files (C)\n"
           "  -J            Japanese messages (the default)\n"
           "  -KEY<file>    play the keys of a key file back\n"
           "  -LOG<file>    record the keys typed into a key file\n"
           "  -N, -TSR      accepted, no effect\n"
           "  -Q            start the setup program after a failed start (window program)\n"
           "  -ZEL<n>       probe interface number 0 to 3\n"
           "  -SD<path>     source search path in place of VQSRC; -SD$<file> takes it from a file\n"
           "  -TAB<n>       tab size of source files, at most 16 (8)\n"
           "  -TMIRO        ^E and ^X recall the previous and next history line\n"
           "  -X            no tool chain's conventions (the default)\n"
           "  -XC -XCW -XG -XGX -XN\n"
           "                the tool chain that built the program (C, CW, G, G keeping source folders, N);\n"
           "                R<n> behind it names the frame-pointer register\n"
           "  <program>     a word without '-' ends the options: the program the first L loads without asking\n";
}

}  // namespace orv
