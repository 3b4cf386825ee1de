// The watch list as other modules reach it. The watch module fills this in
// when it is part of the build; without it there are no watches, so there
// is nothing to remove.
#pragma once

#include <string>

namespace orv {

struct WatchListService {
    // "Y *": removes every watch and its lines in the Watch window.
    void (*removeAll)() = nullptr;
    // Adds an expression as a watch; 0 added, else it could not be.
    int (*add)(const std::string& expression) = nullptr;
};

}  // namespace orv
