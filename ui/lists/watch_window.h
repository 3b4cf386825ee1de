// The Watch window (kind 0) and the Local window (kind 4): list windows
// over the watch and local line trees. Their keys and menu commands are the
// model's; the window side adds what needs it: the place where an inspected
// line's Inspect window opens, the loop of the add-watch dialog, and the
// cursor kept on a newly added watch.
#pragma once

#include "ui/lists/sub_window.h"
#include "views/watch/watch_window_model.h"

namespace orv::ui {

class TTreeWindow : public TSubWindow {
    Q_OBJECT

public:
    TTreeWindow(VQ_Frame& frame, int kind, const QString& caption);
    views::TreeWindowModel& Tree() const { return static_cast<views::TreeWindowModel&>(Model()); }
    void RunActions(const views::ViewActions& actions) override;

private:
    // The add-watch dialog again after every expression the engine took.
    void AddWatchLoop();
    void InspectCursorLine(const views::ViewAction& action);
};

class TWatchWindow : public TTreeWindow {
    Q_OBJECT

public:
    TWatchWindow(VQ_Frame& frame, const QString& caption);
    QString GetClassName() const override { return QStringLiteral("WatchWindow"); }
    void Refresh(bool recount) override;
};

class TLocalWindow : public TTreeWindow {
    Q_OBJECT

public:
    TLocalWindow(VQ_Frame& frame, const QString& caption);
    QString GetClassName() const override { return QStringLiteral("LocalWindow"); }
};

}  // namespace orv::ui
