// What the frame and the list-window base look up per list-window kind: how
// the window is made, its class name, the most rows it shows, and who
// answers the dialogs its model asks for. ListWindowTablesInit fills the
// tables once, when the frame is set up; a kind without an entry is not a
// list window (or not one yet) and is made the way the window factory says.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "views/view_action.h"

namespace orv::ui {

class TSubWindow;
class VQ_Frame;

struct ListWindowTable {
    using Maker = std::function<TSubWindow*(VQ_Frame& frame, const QString& caption)>;
    using DialogHandler = std::function<void(TSubWindow& window, const views::ViewAction& action)>;

    int kind = -1;
    QString className;
    // Null for a window made on demand elsewhere (Inspect).
    Maker make;
    // 0: as many rows as the window's height holds.
    int maxRows = 0;
    std::vector<std::pair<uint16_t, DialogHandler>> dialogs;

    const DialogHandler* DialogOf(uint16_t id) const;
};

class ListWindowTables {
public:
    // The entry of a window kind, or null.
    const ListWindowTable* Of(int kind) const;
    void Add(ListWindowTable table);
    const std::vector<ListWindowTable>& All() const { return tables_; }

private:
    std::vector<ListWindowTable> tables_;
};

ListWindowTables ListWindowTablesInit();

}  // namespace orv::ui
