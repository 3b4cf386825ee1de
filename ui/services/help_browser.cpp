#include "ui/services/help_browser.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "ui/bridge/cp932_text.h"

namespace orv::ui {

namespace {

constexpr char kKeywordPage[] = "keywords.html";
constexpr char kUsagePage[] = "usage.html";

}  // namespace

HelpBrowser::HelpBrowser(std::string folder) : folder_(FromCp932(folder)) {}

HelpBrowser::~HelpBrowser() { delete browser_; }

void HelpBrowser::Show(const QString& page, int context) {
    if (!browser_) {
        browser_ = new QTextBrowser;
        browser_->setAttribute(Qt::WA_DeleteOnClose);
        browser_->setOpenLinks(true);
        browser_->resize(640, 520);
    }
    const QString path = folder_ + "/" + page;
    current_ = page;
    if (QFileInfo::exists(path)) {
        browser_->setSource(QUrl::fromLocalFile(path));
    } else {
        // A topic this help does not carry still gets an answer.
        browser_->setHtml(QStringLiteral("<h2>ORVANTE</h2><p>このトピック (%1) のヘルプはありません。</p>"
                                         "<p><a href=\"%2\">目次</a></p>")
                              .arg(context)
                              .arg(QUrl::fromLocalFile(folder_ + "/4.html").toString()));
    }
    browser_->setWindowTitle(QStringLiteral("ORVANTE ヘルプ"));
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

void HelpBrowser::ShowContext(int context) { Show(QString::number(context) + ".html", context); }

void HelpBrowser::SearchKeyword(const std::string& key) {
    Show(kKeywordPage, 0);
    if (!key.empty() && browser_) browser_->find(FromCp932(key));
}

void HelpBrowser::ShowHelpOnHelp() { Show(kUsagePage, 0); }

}  // namespace orv::ui
