// Help on this machine: the help "file" is a folder of short HTML pages
// beside the program, one per context number ("<n>.html"), with a keyword
// index and a page on using the help. A simple Qt window shows them.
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

    QString folder_;
    QString current_;
    QPointer<QTextBrowser> browser_;
};

}  // namespace orv::ui
