// The memo pad with a scripted engine: "Memo.VQ" read and written in cp932
// with CR LF, ^S and ^D over a line end, characters the file cannot hold
// refused, the silent save at close, and the scratch pad without a file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>

#include "engine/host/host_env.h"
#include "ui/app/mdi_app.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/memo/memo_window.h"
#include "ui/support/scripted_engine.h"
#include "ui/support/ui_test_support.h"
#include "views/frame/window_kind.h"
#include "views/menu/menu_commands.h"

namespace orv::ui::testing {
namespace {

namespace fs = std::filesystem;

// Typed characters as the keyboard gives them (QTest types ASCII only).
void Type(QWidget* w, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

const char kProject[] = "%SYS\r\n%BRK\r\n%OPT\r\n%DIR\r\n%PRJ\r\n%END\r\n\x1a";

class MemoAnswers : public DialogService {
public:
    int Exec(QDialog& dialog, int id) override {
        asked.push_back(id);
        return id == kFindDialog && find ? find(dialog) : int(QDialog::Rejected);
    }
    static constexpr int kFindDialog = 107;
    std::function<int(QDialog&)> find;
    std::vector<int> asked;
};

class MemoPad : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        WriteFile("ZVQV831Q.QPJ", kProject);
        services_.dialogs = &answers_;
    }
    TEditMemo& Open() {
        app_ = std::make_unique<TMDIApp>("VQ_WIN", services_, engine_);
        app_->InitMainWindow();
        VQ_Frame& frame = *app_->Frame();
        frame.StartInterpreter();
        frame.ShowAsPlaced();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        auto* memo = dynamic_cast<TMemoWindow*>(frame.WindowOf(kWindowMemo));
        EXPECT_NE(memo, nullptr);
        frame.Client()->setActiveSubWindow(memo);
        memo->Editor()->setFocus();
        return *memo->Editor();
    }
    void Close() {
        app_->Frame()->close();
        QApplication::processEvents();
    }

    MemoAnswers answers_;
    ScriptedEngine engine_;
    std::unique_ptr<TMDIApp> app_;
};

TEST_F(MemoPad, ReadsTypesStepsOverLineEndsAndSavesAtClose) {
    WriteFile("Memo.VQ", ToCp932(QStringLiteral("ﾒﾓ one\r\ntwo\r\n")));
    TEditMemo& memo = Open();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ﾒﾓ one\ntwo\n"));

    // ^D at the end of the first line lands at the start of the second.
    QTextCursor c = memo.textCursor();
    c.setPosition(6);
    memo.setTextCursor(c);
    QTest::keyClick(&memo, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(memo.textCursor().blockNumber(), 1);
    EXPECT_EQ(memo.textCursor().positionInBlock(), 0);
    QTest::keyClick(&memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(memo.textCursor().blockNumber(), 0);
    EXPECT_EQ(memo.textCursor().positionInBlock(), 6);

    // Half-width katakana goes in; a character cp932 has not is refused.
    for (const QString& c : {QStringLiteral(" "), QStringLiteral("ｱ"), QStringLiteral("ｲ")}) Type(&memo, c);
    Type(&memo, QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ﾒﾓ one ｱｲ\ntwo\n"));
    Close();
    EXPECT_EQ(ReadFile("Memo.VQ"), ToCp932(QStringLiteral("ﾒﾓ one ｱｲ\r\ntwo\r\n")));
}

TEST_F(MemoPad, WithoutItsFileTheMemoIsAScratchPadAndF3AsksForAName) {
    SetMemoFileUnavailable(1);
    TEditMemo& memo = Open();
    EXPECT_TRUE(memo.FileName().isEmpty());
    QTest::keyClicks(&memo, QStringLiteral("scratch"));
    QTest::keyClick(&memo, Qt::Key_F3);
    EXPECT_EQ(answers_.asked, std::vector<int>{kMemoSaveDialogId});
    Close();
    EXPECT_FALSE(fs::exists("Memo.VQ"));
}

// Find from the main menu's Search popup with the direction the dialog
// chooses, ^L for the next match, and the memo's own search text offered
// when the dialog opens again.
TEST_F(MemoPad, FindsInTheChosenDirectionAndFindsNext) {
    WriteFile("Memo.VQ", "alpha\r\nbeta one\r\nbeta two\r\n");
    QString offered, text = QStringLiteral("beta");
    const char* direction = "103";
    answers_.find = [&](QDialog& d) {
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("text"));
        offered = combo->currentText();
        combo->setEditText(text);
        d.findChild<QAbstractButton*>(QString::fromLatin1(direction))->click();
        d.findChild<QAbstractButton*>(QStringLiteral("1"))->click();
        return d.result();
    };
    TEditMemo& memo = Open();
    VQ_Frame& frame = *app_->Frame();
    frame.ExecuteCommand(views::kCmFind);
    EXPECT_EQ(memo.textCursor().selectedText(), text);
    EXPECT_EQ(memo.textCursor().blockNumber(), 1);
    QTest::keyClick(&memo, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(memo.textCursor().blockNumber(), 2);

    // Upwards from the end, with "one" typed over the offered text.
    memo.moveCursor(QTextCursor::End);
    text = QStringLiteral("one");
    direction = "102";
    QTest::keyClick(&memo, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(offered, QStringLiteral("beta"));
    EXPECT_EQ(memo.textCursor().selectedText(), text);
    EXPECT_EQ(memo.textCursor().blockNumber(), 1);
    EXPECT_EQ(answers_.asked, (std::vector<int>{MemoAnswers::kFindDialog, MemoAnswers::kFindDialog}));
    Close();
}

}  // namespace
}  // namespace orv::ui::testing
