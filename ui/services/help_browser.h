// Help on this machine: the help "file" is a folder of short HTML pages
// beside the program, one per context number ("<n>.html"), with a keyword
// index and a page on using the help. A simple Qt window shows them. The
// window belongs to the window it was asked from (a dialog, or the main
// window), so that it opens in front of it and stays usable while a dialog
// is open, and it opens over that window, inside the screen.
#pragma once

#include <QPointer>
#include <QString>
#include <string>

#include "views/frame/window_services.h"

#include <QTextBrowser>

namespace orv::ui {

class HelpBrowser : public HelpService {
public:
    // folder: the help folder (cp932).
    explicit HelpBrowser(std::string folder);
    ~HelpBrowser() override;

    void ShowContext(int context) override;
    void SearchKeyword(const std::string& key) override;
    void ShowHelpOnHelp() override;

    // The page shown last (for tests); empty before the first.
    QString CurrentPage() const { return current_; }
    QTextBrowser* Browser() const { return browser_; }

private:
    void Show(const QString& page, int context);
    // Makes the window the owner's own and, when it was not shown, puts it
    // over the owner.
    void Attach(QWidget* owner);

    QString folder_;
    QString current_;
    QPointer<QTextBrowser> browser_;
};

}  // namespace orv::ui
