#include "ui/services/help_browser.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

#include "ui/bridge/cp932_text.h"
#include "ui/services/screen_placement.h"

namespace orv::ui {

namespace {

constexpr char kKeywordPage[] = "keywords.html";
constexpr char kUsagePage[] = "usage.html";
constexpr int kWidth = 640;
constexpr int kHeight = 520;

}  // namespace

HelpBrowser::HelpBrowser(std::string folder) : folder_(FromCp932(folder)) {}

HelpBrowser::~HelpBrowser() { delete browser_; }

void HelpBrowser::Attach(QWidget* owner) {
    QWindow* window = browser_->windowHandle();
    if (window == nullptr || owner == nullptr) return;
    QWindow* ownerWindow = owner->window()->windowHandle();
    if (ownerWindow == nullptr || ownerWindow == window) return;
    window->setTransientParent(ownerWindow);
    if (!browser_->isVisible()) PlaceOver(*browser_, owner->window()->frameGeometry());
}

void HelpBrowser::Show(const QString& page, int context) {
    if (!browser_) {
        browser_ = new QTextBrowser;
        // A window of another's, as a dialog is: the window system keeps it
        // in front of its owner.
        browser_->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        browser_->setAttribute(Qt::WA_DeleteOnClose);
        browser_->setOpenLinks(true);
        browser_->resize(kWidth, kHeight);
    }
    // Asked from a modal dialog, the help is the dialog's; else the active
    // window's (the main window's).
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) owner = QApplication::activeWindow();
    browser_->winId();
    Attach(owner);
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
