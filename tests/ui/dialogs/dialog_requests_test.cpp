// The dialog requests without a frame: the fields count cp932 bytes, the
// Memory window's dialogs read their addresses through the engine and the
// entry dialog takes pair after pair, the History window's frame dialog,
// and the list dialogs' answers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "engine/session.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_fields.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/support/scripted_dialogs.h"
#include "views/dialogs/dialog_state.h"

namespace orv::ui::testing {
namespace {

// The request functions are called directly, with a host that carries nothing but the scripted
// dialog service. A script queued with Then fills and clicks the dialog that the next Ask call
// opens, and the call's answer is checked afterwards. A request with no script left counts as
// cancelled. The session is a member, made anew for each test, so the dialog histories read at the
// end hold that test's entries alone.
class DialogRequests : public ::testing::Test {
protected:
    DialogHost Host() { return DialogHost{nullptr, &scripted_, nullptr}; }
    SessionScope session_;
    ScriptedDialogs scripted_;
};

TEST_F(DialogRequests, FieldsHoldCp932BytesAndNeverHalfACharacter) {
    Cp932LineEdit edit(nullptr, 29);
    const QString a28(28, QLatin1Char('a'));
    // 28 bytes plus a two-byte character make 30, one over the limit. The text is cut there, so
    // the b is dropped too, although it would have fitted by itself.
    edit.setText(a28 + QStringLiteral("亜b"));
    EXPECT_EQ(edit.text(), a28);
    // 27 + 2 fills the 29 bytes exactly, and only the b is lost.
    edit.setText(a28.left(27) + QStringLiteral("亜b"));
    EXPECT_EQ(edit.text(), a28.left(27) + QStringLiteral("亜"));
    EXPECT_EQ(edit.Cp932Text().size(), 29u);
    // 29 two-byte characters: 14 of them fit.
    edit.setText(QString(29, QChar(0x4E9C)));
    // The 29th byte stays free, since 14 characters take 28 and half of one is never kept.
    EXPECT_EQ(edit.text().size(), 14);
}

TEST_F(DialogRequests, MemoryEntryTakesPairAfterPairUntilCancel) {
    std::vector<std::pair<uint32_t, std::string>> writes;
    scripted_.Then(kDlgMemoryEnter, [&](QDialog& d) {
        Type(d, "address", "1000");
        Type(d, "data", "12");
        Click(d, "1");
        // OK writes the pair but does not end the dialog.
        EXPECT_NE(d.result(), QDialog::Accepted);
        // The old address is left selected, so typing replaces it with the next one.
        EXPECT_EQ(Control<QComboBox>(d, "address")->lineEdit()->selectedText(), QStringLiteral("1000"));
        Type(d, "address", "1004");
        Type(d, "data", "34");
        Click(d, "1");
        // A bad address writes nothing and keeps the texts.
        Type(d, "address", "zz");
        Click(d, "1");
        EXPECT_EQ(Control<QComboBox>(d, "address")->currentText(), QStringLiteral("zz"));
        Click(d, "2");
    });
    // Called once for each accepted pair, with the address already converted and the data still as
    // typed.
    AskMemoryEnter(Host(), [&](uint32_t at, const std::string& data, MemoryEntryTexts&) {
        writes.emplace_back(at, data);
        return true;
    });
    // Digits without a prefix are read as hexadecimal: "1000" arrives as 0x1000.
    EXPECT_EQ(writes, (std::vector<std::pair<uint32_t, std::string>>{{0x1000, "12"}, {0x1004, "34"}}));
    // Newest first. The rejected "zz" is remembered as well, although it wrote nothing.
    EXPECT_EQ(DialogHistory(kAddressHistory).Entries(), (std::vector<std::string>{"zz", "1004", "1000"}));
    EXPECT_EQ(DialogHistory(kDataHistory).Newest(), "34");
}

TEST_F(DialogRequests, AddressAndFrameAreReadByTheEngine) {
    scripted_.Then(kDlgMemoryAddress, [](QDialog& d) {
        Type(d, "address", "zz");
        Click(d, "1");
        EXPECT_NE(d.result(), QDialog::Accepted) << "a bad address keeps it open";
        Type(d, "address", "2F00");
        // The size is decimal while the address above is hexadecimal: "64" gives 64, "2F00" gives
        // 0x2F00.
        Type(d, "size", "64");
        Click(d, "1");
    });
    const std::optional<MemoryPlace> place = AskMemoryAddress(Host());
    // Ends the test on a cancelled answer, before the optional is dereferenced.
    ASSERT_TRUE(place);
    EXPECT_EQ(place->address, 0x2F00u);
    EXPECT_EQ(place->size, 64u);
    EXPECT_TRUE(place->sizeGiven);
    scripted_.Then(kDlgHistoryFrame, [](QDialog& d) {
        Type(d, "text", "250");
        Click(d, "1");
    });
    EXPECT_EQ(AskHistoryFrame(Host()), std::optional<uint32_t>(250));
    EXPECT_FALSE(AskHistoryFrame(Host())) << "no script: cancelled";
}

TEST_F(DialogRequests, ListDialogsAnswerTheChosenIndexOrMinusOne) {
    scripted_.Then(kDlgModule, [](QDialog& d) {
        auto* list = Control<QListWidget>(d, "100");
        // The last argument of AskModule chooses the row selected at opening.
        EXPECT_EQ(list->currentRow(), 1);
        list->setCurrentRow(2);
        Click(d, "1");
    });
    // The answer is the row's index, here 2 for lib.c, not its text.
    EXPECT_EQ(AskModule(Host(), {"crt0.s", "demo.c", "lib.c"}, 1), 2);
    // Without a script the dialog is cancelled. That gives -1, because 0 is a valid choice.
    EXPECT_EQ(AskModule(Host(), {"crt0.s"}, 0), -1);
    scripted_.Then(kDlgHistoryList, [](QDialog& d) {
        auto* list = Control<QListWidget>(d, "100");
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("ticks"));
        // A double click accepts the row without OK. The signal is emitted directly, so no mouse
        // position is needed.
        emit list->itemDoubleClicked(list->item(0));
    });
    EXPECT_EQ(AskHistoryList(Host(), false, {"ticks", "record"}), 0);
}

}  // namespace
}  // namespace orv::ui::testing
