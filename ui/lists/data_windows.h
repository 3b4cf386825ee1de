// The Register, Stack, Back-trace and Break windows: list windows over
// their models (views/registers, views/stack, views/btrace, views/breaks).
#pragma once

#include "ui/lists/sub_window.h"

namespace orv::ui {

class TRegWindow : public TSubWindow {
    Q_OBJECT
public:
    TRegWindow(VQ_Frame& frame, const QString& caption);
    QString GetClassName() const override { return QStringLiteral("RegWindow"); }
};

class TStackWindow : public TSubWindow {
    Q_OBJECT
public:
    TStackWindow(VQ_Frame& frame, const QString& caption);
    QString GetClassName() const override { return QStringLiteral("StackWindow"); }
};

class TBtraceWindow : public TSubWindow {
    Q_OBJECT
public:
    TBtraceWindow(VQ_Frame& frame, const QString& caption);
    QString GetClassName() const override { return QStringLiteral("BtraceWindow"); }
};

class TBreakWindow : public TSubWindow {
    Q_OBJECT
public:
    TBreakWindow(VQ_Frame& frame, const QString& caption);
    QString GetClassName() const override { return QStringLiteral("BreakWindow"); }
    // The engine's refresh request 7; with cursorToLast (its word's bit 0)
    // the cursor goes to the last line.
    void RefreshFromEngine(bool cursorToLast);
    void RunActions(const views::ViewActions& actions) override;
};

}  // namespace orv::ui
