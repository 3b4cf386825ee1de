// What the frame asks of the dialogs and windows that serve the engine's
// requests from the command and code windows. Each answers as the text-mode
// program does (a cancelled dialog) until its own window or dialog is
// plugged in by the composition root or a test.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orv::ui {

class TMainWindow;

struct TextWindowRequests {
    // Request 2: the chosen entry of the source-file list (the modules'
    // names in the engine's order), -1 for Cancel.
    std::function<int(TMainWindow& over, const std::vector<std::string>& names, int current)> moduleDialog =
        [](TMainWindow&, const std::vector<std::string>&, int) { return -1; };
    // Request 12: the history (history true) or symbol-completion list; the
    // chosen entry's index, -1 for Cancel.
    std::function<int(TMainWindow& over, bool history, const std::vector<std::string>& entries)> listDialog =
        [](TMainWindow&, bool, const std::vector<std::string>&) { return -1; };
    // Command 446 and request 23: the line-number or address dialog; true
    // on OK (the code area has moved).
    std::function<bool(TMainWindow& over)> lineDialog = [](TMainWindow&) { return false; };
    // Commands 422 and 423 when the engine refused the word at the cursor:
    // the watch (mode 0) or inspect (mode 1) expression; false on Cancel.
    std::function<bool(TMainWindow& over, int mode, std::string& text)> expressionDialog =
        [](TMainWindow&, int, std::string&) { return false; };
    // Request 18.
    std::function<void()> optionsDialog = [] {};
    // Request 4: the text to search for (cp932), "" for Cancel; backward
    // comes in as the request's direction and goes out as chosen.
    std::function<std::string(bool& backward)> findText = [](bool&) { return std::string(); };
};

}  // namespace orv::ui
