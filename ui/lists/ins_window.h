// The Inspect window: one C expression with its elements or members, over
// views::InspectView. Inspect windows form a chain: activating or closing
// one closes every window opened after it, and Esc (or minimising) goes
// back to the window it was opened from.
#pragma once

#include <QPointer>

#include "ui/lists/sub_window.h"
#include "views/inspect/inspect_placement.h"
#include "views/inspect/inspect_view.h"

namespace orv::ui {

class TInsWindow : public TSubWindow {
    Q_OBJECT

public:
    TInsWindow(VQ_Frame& frame, const QString& caption, views::InspectSource source);
    ~TInsWindow() override;

    QString GetClassName() const override { return QStringLiteral("InsWindow"); }
    views::InspectView& View() const { return static_cast<views::InspectView&>(Model()); }
    void RunActions(const views::ViewActions& actions) override;
    void Refresh(bool recount) override;
    // The window's header is evaluated again (after every run).
    void Redraw() override;
    // The window it returns to.
    void SetOpener(TVQWindow* opener) { opener_ = opener; }
    // Sizes the window for its rows and puts it at a point of the client.
    void PlaceAt(QPoint at);
    // The dialogs' answers: false keeps the dialog open.
    bool ApplyRange(const std::string& text);
    bool AssignValue(const std::string& text);

private:
    views::InspectMetrics Metrics() const;
    void ReturnToOpener();
    void OpenNext();
    void CloseLater();
    void AskRange(const std::string& initial);
    void AskValue();
    void Resized(int oldRows);

    QPointer<TVQWindow> opener_;
};

}  // namespace orv::ui
