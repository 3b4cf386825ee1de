#include "views/frame/help_contexts.h"

#include <array>

namespace orv {

namespace {

// Own topics: the general one, a macro definition ('{'), WHILE{, DO{ and
// REPEAT{; every other command shares the general topic.
constexpr std::array<int, 5> kOwnTopics{kHelpGeneral, 1282, 1277, 1224, 1260};

}  // namespace

int HelpContextForCommand(int n) {
    if (n >= 0 && n < static_cast<int>(kOwnTopics.size())) return kOwnTopics[static_cast<std::size_t>(n)];
    return kHelpGeneral;
}

}  // namespace orv
