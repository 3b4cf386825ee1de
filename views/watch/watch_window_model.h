// The Watch window (kind 0) and the Local window (kind 4) over their line
// trees: the keys and menu commands that inspect a line, add its
// expression as a watch, open or close it, delete watches and switch the
// Local window's location column. Nothing is evaluated or changed here:
// each command becomes a window-side command, a trapped request, a dialog
// or a beep, and every command is refused while the target runs.
#pragma once

#include <string>
#include <vector>

#include "views/watch/line_tree_view.h"

namespace orv::views {

// Menu command ids of the two windows.
enum WatchWindowCommand : uint16_t {
    kCmWatchIt = 422,
    kCmInspectIt = 423,
    kCmWatchDelete = 472,
    kCmWatchDeleteAll = 473,
    kCmWatchAdd = 474,
    kCmWatchElements = 475,
    kCmLocalOffset = 476,
    kCmLocalElements = 477,
};

// The dialog asking for a new watch's expression, and the trapped request
// that runs the Y command.
inline constexpr uint16_t kDialogWatchAdd = 115;
inline constexpr int kTrappedDeleteWatch = 3;
// Status text of a command refused while the target runs.
inline constexpr uint16_t kStatusRefusedWhileRunning = 7;

// What the Watch window's commands may do now, from its cursor line, the
// number of watches and whether the target runs.
struct WatchCommandStates {
    bool watch = false;      // 422: an element or member line, 1 to 15 watches
    bool inspect = false;    // 423: any watch
    bool remove = false;     // 472: a watch's own line
    bool removeAll = false;  // 473
    bool add = false;        // 474: at most 15 watches
    bool elements = false;   // 475: an openable line
};
WatchCommandStates WatchStates(const std::string& cursorLine, int watchCount, bool running);

// The Local window's: any line, and 477 on an openable line.
struct LocalCommandStates {
    bool watchInspect = false;   // 422, 423 and 476
    bool elements = false;       // 477
};
LocalCommandStates LocalStates(const std::string& cursorLine, int lineCount, bool running);

class TreeWindowModel : public LineTreeView {
public:
    explicit TreeWindowModel(LineTreeKind kind);

    // The tree is rebuilt; while the target runs the Watch window reads
    // memory afresh.
    uint64_t CountItems() override;

    ViewActions SelectItem() override;
    std::vector<MenuCommand> Commands() override;
    ViewActions RunCommand(uint16_t action) override;

protected:
    ViewActions FunctionKey(int n, int modifiers) override;
    ViewActions InsertKey() override;
    ViewActions DeleteKey() override;
    ViewActions Character(int ch) override;

private:
    bool IsWatch() const { return Kind() == kWindowWatchKind; }
    const std::string& CursorLine() const;
    ViewActions Inspect();
    ViewActions WatchIt();
    ViewActions Delete();
    ViewActions DeleteAll();
    ViewActions Add();
    ViewActions Offset();

    static constexpr int kWindowWatchKind = 0;
};

}  // namespace orv::views
