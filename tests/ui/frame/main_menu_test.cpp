// The main menu and the bars on the demo with the real engine: the Run menu
// to a breakpoint and its greying while the target runs, Force break, Load
// from a folder with a blank and a broken file, a program named on the
// command line, the tool-bar customisation by its control ids, a font for
// the code window, About, and Find next waiting for a find.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "ui/app/mdi_app.h"
#include "ui/app/owl_main.h"
#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/dialogs/file_load_dialog.h"
#include "ui/dialogs/progress_dialog.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "views/frame/project_state.h"
#include "views/menu/menu_commands.h"
#include "views/menu/tool_bar_model.h"
#include "zelsim/flash_geometry.h"
#include "zelsim/simulator.h"

namespace orv::ui::testing {
namespace {

namespace fs = std::filesystem;

// Answers each dialog with the test's function for its id.
class ScriptedDialogs : public DialogService {
public:
    int Exec(QDialog& dialog, int id) override {
        asked.push_back(id);
        const auto it = answers.find(id);
        return it == answers.end() ? QDialog::Rejected : it->second(dialog);
    }
    std::map<int, std::function<int(QDialog&)>> answers;
    std::vector<int> asked;
};

void Click(QDialog& dialog, const char* id) {
    auto* b = dialog.findChild<QAbstractButton*>(QString::fromLatin1(id));
    ASSERT_NE(b, nullptr) << id;
    b->click();
}

// The names the dialog lists in a folder, under its current filter, once
// its listing (which comes from another thread) has arrived.
QStringList ListedFiles(QFileDialog& dialog, const QString& folder) {
    dialog.setDirectory(folder);
    dialog.show();
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    for (int i = 0; view != nullptr && i < 200 && names.isEmpty(); ++i) {
        QTest::qWait(10);
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    }
    dialog.hide();
    return names;
}

QAction* MenuAction(QMenu* menu, int id) {
    for (QAction* a : menu->actions())
        if (a->data().toInt() == id) return a;
    return nullptr;
}

class MainMenu : public DemoFrameTest {
protected:
    void SetUp() override {
        DemoFrameTest::SetUp();
        services_.dialogs = &dialogs_;
    }
    // Opens the Run menu as the user does and gives its item.
    QAction* RunItem(VQ_Frame& frame, int id) {
        emit frame.RunMenu()->aboutToShow();
        return MenuAction(frame.RunMenu(), id);
    }
    // The rows of the engine's screen, the command window's at the bottom.
    std::vector<std::string> OutputLines() {
        std::vector<std::string> lines;
        for (int row = 0; row < engine_.ScreenRows(); ++row) lines.push_back(engine_.RowText(row));
        return lines;
    }
    // The screen, for a failure's message.
    std::string OutputText() {
        std::string text;
        for (const std::string& line : OutputLines()) text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
        return text;
    }
    // True when the screen holds rows that contain the texts, in their order.
    bool OutputFollows(const std::vector<std::string>& texts) {
        const std::vector<std::string> lines = OutputLines();
        for (size_t first = 0; first < lines.size(); ++first) {
            if (lines[first].find(texts[0]) == std::string::npos) continue;
            size_t k = 1;
            for (size_t row = first + 1; row < lines.size() && k < texts.size(); ++row)
                if (lines[row].find(texts[k]) != std::string::npos) ++k;
            if (k == texts.size()) return true;
        }
        return false;
    }
    void WaitReady(VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
    }

    ScriptedDialogs dialogs_;
};

TEST_F(MainMenu, RunMenuGoesToABreakpointIsGreyedWhileRunningAndForceBreakStops) {
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        WaitReady(frame);
        TypeCommand(frame, QStringLiteral("BP .demo.c:25"));
        frame.Client()->setActiveSubWindow(frame.CurrentCodeWindow());
        QAction* go = RunItem(frame, views::kCmGo);
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(go->isEnabled());
        EXPECT_TRUE(MenuAction(frame.RunMenu(), views::kCmCome)->isEnabled());
        EXPECT_FALSE(MenuAction(frame.RunMenu(), views::kCmForceBreak)->isEnabled());
        go->trigger();
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.ProgramCounter() == 0x1058; }));

        // Without the breakpoint the demo runs for good.
        TypeCommand(frame, QStringLiteral("BC 1"));
        frame.Client()->setActiveSubWindow(frame.CurrentCodeWindow());
        RunItem(frame, views::kCmGo)->trigger();
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.TargetRunning(); }, 50));
        for (int id : {views::kCmGo, views::kCmStep, views::kCmTrace, views::kCmReturn, views::kCmCome})
            EXPECT_FALSE(RunItem(frame, id)->isEnabled()) << id;
        // The bars follow in the idle pass.
        frame.IdlePass();
        for (QAction* a : frame.Application()->ToolBar->actions())
            if (a->data().toInt() == views::kCmGo) {
                EXPECT_FALSE(a->isEnabled());
            }
        SaveArtifact(frame, "menu-running.png");
        QAction* stop = RunItem(frame, views::kCmForceBreak);
        ASSERT_TRUE(stop->isEnabled());
        stop->trigger();
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 300));
        EXPECT_TRUE(RunItem(frame, views::kCmGo)->isEnabled());
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

TEST_F(MainMenu, LoadFromAFolderWithABlankAndABrokenFile) {
    fs::create_directories("my demo");
    fs::copy_file("demo.elf", "my demo/demo.elf");
    {
        std::ofstream broken("my demo/broken.elf", std::ios::binary);
        broken << "\x7f" "ELF this is not a program";
    }
    const std::string folder = fs::absolute("my demo").string();
    std::string chosen = folder + "/demo.elf";
    QStringList listed;
    dialogs_.answers[kFileLoadDialogId] = [&](QDialog& d) {
        auto& dialog = static_cast<TFileLoadVQDialog&>(d);
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        // The demo's -XG: the ELF tool chain's program files as a user reads
        // them, then all files.
        EXPECT_EQ(dialog.nameFilters(),
                  (QStringList{QStringLiteral("実行ﾌｧｲﾙ (*.elf *.out)"), QStringLiteral("すべてのﾌｧｲﾙ (*)")}));
        if (listed.isEmpty()) listed = ListedFiles(dialog, QString::fromStdString(folder));
        dialog.selectFile(QString::fromStdString(chosen));
        return int(QDialog::Accepted);
    };
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        WaitReady(frame);
        TypeCommand(frame, QStringLiteral("BP .demo.c:25"));
        frame.ExecuteCommand(views::kCmLoad);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_EQ(engine_.LoadedProgram(), chosen);
        EXPECT_TRUE(listed.contains(QStringLiteral("demo.elf"))) << listed.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
        EXPECT_EQ(plugin_.notified, std::vector<int>{80});
        EXPECT_TRUE(frame.CommandEnabled(views::kCmReload));

        // A broken file: the load-error box, and the windows still
        // refreshed. Nothing was replaced: the breakpoint stays, and Reload
        // loads the program before.
        TypeCommand(frame, QStringLiteral("BP .demo.c:25"));
        const std::string loaded = chosen;
        chosen = folder + "/broken.elf";
        frame.ExecuteCommand(views::kCmLoad);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption, std::string(TableString(str::kLoadError)));
        EXPECT_EQ(Boxes()[0].style & 0xF0, MbIconExclamation);
        EXPECT_FALSE(Boxes()[0].text.empty());
        EXPECT_EQ(engine_.ErrorCode(), 0);
        EXPECT_EQ(engine_.LoadedProgram(), loaded);
        EXPECT_TRUE(frame.CommandEnabled(views::kCmReload));
        TypeCommand(frame, QStringLiteral("BP"));
        EXPECT_TRUE(OutputHas(" 1  E  DEMO.C:25")) << OutputText();
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        SaveArtifact(frame, "menu-load-error.png");
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

// Load and Reload from the menu print in the command window what a typed
// load prints: the command, "Load" with the file, and how it ended.
TEST_F(MainMenu, MenuLoadsPrintTheLinesOfATypedLoad) {
    const std::string demo = fs::absolute("demo.elf").string();
    dialogs_.answers[kFileLoadDialogId] = [&](QDialog& d) {
        static_cast<TFileLoadVQDialog&>(d).selectFile(QString::fromStdString(demo));
        return int(QDialog::Accepted);
    };
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        WaitReady(frame);
        TypeCommand(frame, QStringLiteral("D 1"));
        frame.ExecuteCommand(views::kCmLoad);
        EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
        EXPECT_TRUE(BeatUntil(frame, [&] {
            return Idle() && OutputFollows({">L \"" + demo + "\"", "Load " + demo, "Complete", ">"});
        }, 300)) << OutputText();
        // A line half typed when Reload is chosen moves below the load's
        // lines, to be finished there.
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), QStringLiteral("D 2"));
        ASSERT_TRUE(BeatUntil(frame, [&] { return OutputHas(">D 2"); }, 300));
        frame.ExecuteCommand(views::kCmReload);
        EXPECT_TRUE(BeatUntil(frame, [&] {
            return Idle() && OutputFollows({">LP \"" + demo + "\"", "Load " + demo, "Complete", ">D 2"});
        }, 300)) << OutputText();
        EXPECT_FALSE(OutputHas(">LP \"" + demo + "\"D")) << OutputText();
        TypeCommand(frame, QStringLiteral("00"));
        EXPECT_TRUE(OutputFollows({"Complete", ">D 200", "00000200 "})) << OutputText();
        SaveArtifact(frame, "menu-load-echo.png");
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

TEST_F(MainMenu, CustomisationByControlIdsRebuildsTheBarAndSavesTheLine) {
    dialogs_.answers[112] = [&](QDialog& dialog) {
        Click(dialog, "103");   // Reset
        auto* buttons = dialog.findChild<QListWidget*>(QStringLiteral("101"));
        auto* definition = dialog.findChild<QListWidget*>(QStringLiteral("102"));
        EXPECT_EQ(definition->count(), static_cast<int>(views::DefaultToolBar().size()));
        // The lists' labels give their access keys to the lists instead of
        // showing a literal "&".
        std::map<QString, QWidget*> buddies;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text().contains(QLatin1Char('&'))) buddies[label->text()] = label->buddy();
        const std::map<QString, QWidget*> expectedBuddies = {{QStringLiteral("ﾎﾞﾀﾝ(&B):"), buttons},
                                                             {QStringLiteral("ﾂｰﾙﾊﾞｰ(&T):"), definition}};
        EXPECT_EQ(buddies, expectedBuddies);
        buttons->setCurrentRow(28);     // exit, the last button
        definition->setCurrentRow(definition->count() - 1);
        Click(dialog, "104");   // Add after the selection: at the end
        Click(dialog, "106");   // Up
        EXPECT_EQ(definition->currentRow(), definition->count() - 2);
        SaveArtifact(dialog, "custom-dialog.png");
        Click(dialog, "1");
        return dialog.result();
    };
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        WaitReady(frame);
        frame.ExecuteCommand(views::kCmCustomToolBar);
        std::vector<int> ids;
        for (QAction* a : frame.Application()->ToolBar->actions()) ids.push_back(a->isSeparator() ? -1 : a->data().toInt());
        std::vector<int> expected(views::DefaultToolBar().begin(), views::DefaultToolBar().end());
        expected.insert(expected.end() - 1, 24310);
        EXPECT_EQ(ids, expected);
        SaveArtifact(frame, "custom-toolbar.png");
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
    const std::string saved = ReadFile("ZVQV831Q.QPJ");
    EXPECT_NE(saved.find(",406,407,-1,411,413,414,415,416,-1,422,423,-1,419,-1,24310,420\r\n"), std::string::npos)
        << saved;
}

// The font dialog starts from the window's font, offers the installed
// fixed-pitch Japanese face, and its Help opens the font dialog's topic.
TEST_F(MainMenu, AFontChangesTheCodeWindowsCellsAndAboutShowsTheVersion) {
    double sizeBefore = 0;
    QFont windowFont;
    QString caption, face;
    QStringList faces;
    dialogs_.answers[1543] = [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        auto* faceList = dialog.findChild<QComboBox*>(QStringLiteral("1136"));
        face = faceList->currentText();
        for (int i = 0; i < faceList->count(); ++i) faces << faceList->itemText(i);
        auto* size = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("1138"));
        sizeBefore = size->value();
        EXPECT_NEAR(sizeBefore, windowFont.pixelSize() * 72.0 / dialog.logicalDpiY(), 0.05);
        Click(dialog, "1038");
        size->setValue(size->value() * 2);
        Click(dialog, "1");
        return dialog.result();
    };
    QString product;
    dialogs_.answers[100] = [&](QDialog& dialog) {
        product = dialog.findChild<QLabel*>(QStringLiteral("100"))->text();
        SaveArtifact(dialog, "about.png");
        return int(QDialog::Accepted);
    };
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        WaitReady(frame);
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        const int height = code.CellHeight();
        windowFont = code.WindowFont();
        frame.ExecuteCommand(views::kCmFont);
        EXPECT_EQ(caption, QStringLiteral("ﾌｫﾝﾄの指定"));
        EXPECT_EQ(face, windowFont.family());
        EXPECT_TRUE(faces.contains(QStringLiteral("IPAGothic"))) << faces.join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(faces.contains(QStringLiteral("IPAPGothic"))) << "a proportional face";
        EXPECT_EQ(help_.contexts, std::vector<int>{1042});
        EXPECT_GT(sizeBefore, 0);
        EXPECT_GT(code.CellHeight(), height);
        EXPECT_EQ(code.WindowFont().family(), windowFont.family());
        frame.ExecuteCommand(views::kCmAbout);
        EXPECT_EQ(product, FromCp932(*version_.Texts().productName));
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

TEST_F(MainMenu, ColoursAndOptionsOpenTheirDialogs) {
    std::vector<int> opened;
    for (int id : {106, 108})
        dialogs_.answers[id] = [&opened, id](QDialog&) {
            opened.push_back(id);
            return int(QDialog::Rejected);
        };
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        WaitReady(frame);
        frame.ExecuteCommand(views::kCmColor);
        frame.ExecuteCommand(views::kCmOptions);
        EXPECT_EQ(opened, (std::vector<int>{106, 108}));
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

// Trace mode, trace address, emulation ROM and CPU environment open the
// settings dialogs of TRC, TRG, ROM and ENV; OK in the environment's sends
// it to the probe.
TEST_F(MainMenu, ProbeSettingsOpenTheirDialogs) {
    std::vector<int> opened;
    for (int id : {132, 131, 137})
        dialogs_.answers[id] = [&opened, id](QDialog&) {
            opened.push_back(id);
            return int(QDialog::Rejected);
        };
    dialogs_.answers[134] = [&opened](QDialog& dialog) {
        opened.push_back(134);
        Click(dialog, "10");
        return dialog.result();
    };
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        WaitReady(frame);
        zelsim::Simulator& board = zelsim::Simulator::instance();
        const unsigned sent = board.callCount(zelsim::ZelFn::SetEnv);
        for (int id : {views::kCmTraceMode, views::kCmTraceAddress, views::kCmEmulationRom, views::kCmCpuEnvironment}) {
            EXPECT_TRUE(frame.CommandEnabled(id)) << id;
            frame.ExecuteCommand(id);
        }
        EXPECT_EQ(opened, (std::vector<int>{132, 131, 137, 134}));
        EXPECT_GT(board.callCount(zelsim::ZelFn::SetEnv), sent);
        EXPECT_EQ(engine_.PendingMessage(), 0);
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

// "orvante demo.elf" (no init.mcr to load it): the program is loaded at the
// first paint without a question, as the load command does it.
TEST_F(MainMenu, AProgramNamedOnTheCommandLineIsLoadedAtStart) {
    fs::remove("init.mcr");
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && !engine_.StartupLoadPending(); }, 300));
        EXPECT_EQ(engine_.LoadedProgram(), "demo.elf");
        EXPECT_FALSE(OutputHas("Sure ?"));
        EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
        EXPECT_TRUE(frame.CommandEnabled(views::kCmReload));
        EXPECT_GE(CodeRowOf("0004"), 0) << "crt0.s at the program's entry";
        EXPECT_TRUE(BeatUntil(frame, [&] { return OutputFollows({">L", "Load demo.elf", "Complete", ">"}); }, 300))
            << OutputText();
        SaveArtifact(frame, "start-load.png");
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(ProgramStart{"demo.elf", "/opt/orv/bin/orvante", lockFolder_, ""}, services_, engine_), 0);
    EXPECT_TRUE(checked);
}

// A program named on the command line that is not there: the box names it.
TEST_F(MainMenu, TheBoxOfAMissingProgramNamesIt) {
    fs::remove("init.mcr");
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return !Boxes().empty(); }, 300));
        EXPECT_EQ(Boxes()[0].caption, std::string(TableString(str::kLoadError)));
        EXPECT_NE(Boxes()[0].text.find("\nnosuch.elf"), std::string::npos) << Boxes()[0].text;
        EXPECT_FALSE(frame.CommandEnabled(views::kCmReload)) << "nothing was loaded";
        EXPECT_TRUE(BeatUntil(frame, [&] { return OutputFollows({">L", "Load nosuch.elf", "Error", ">"}); }, 300))
            << OutputText();
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(ProgramStart{"nosuch.elf", "/opt/orv/bin/orvante", lockFolder_, ""}, services_, engine_), 0);
    EXPECT_TRUE(checked);
}

// Runs the Load dialog modally, as the user meets it, and chooses a file
// from inside its own event loop.
class ModalLoadDialog : public DialogService {
public:
    int Exec(QDialog& d, int id) override {
        if (id != kFileLoadDialogId) return QDialog::Rejected;
        // done() and not accept(): the dialog's own check of the name waits
        // for its folder listing, which comes from another thread.
        QTimer::singleShot(0, &d, [this, &d] {
            static_cast<TFileLoadVQDialog&>(d).selectFile(QString::fromStdString(file));
            d.done(QDialog::Accepted);
        });
        return d.exec();
    }
    std::string file;
};

// The load's progress dialog goes with the load: it took every key while it
// was up, and stayed up after a load through the Load dialog.
TEST_F(MainMenu, KeysTypedAfterADialogLoadArriveAtOnce) {
    ModalLoadDialog load;
    load.file = fs::absolute("demo.elf").string();
    services_.dialogs = &load;
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        WaitReady(frame);
        frame.ExecuteCommand(views::kCmLoad);
        EXPECT_EQ(engine_.LoadedProgram(), load.file);
        EXPECT_EQ(OpenProgressDialog(), nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && qobject_cast<ProgressDialog*>(w) != nullptr);
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), QStringLiteral("D 200"));
        EXPECT_TRUE(OutputHas("D 200")) << "the keys wait for the heartbeat";
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_TRUE(OutputHas("00000200 "));
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

// Here the demo's code lies in a flash area. A sector that cannot be read
// while the Load dialog's load writes into it gives the flash box, not the
// probe's message.
TEST_F(MainMenu, AFlashErrorDuringALoadShowsTheFlashDeviceBox) {
    std::ofstream("ZVQV831Q.CFG", std::ios::binary | std::ios::app) << "FLASH_MEM2 0,1,1000:10,16\r\n";
    zelsim::FlashDeviceLayout sectors;
    sectors.name = "SMALL";
    sectors.type = 1;
    sectors.largest = 0x1000;
    sectors.runs = {{0x1000, 16}};
    zelsim::Simulator& board = zelsim::Simulator::instance();
    board.setFlashDevice(0, sectors);
    const std::string chosen = fs::absolute("demo.elf").string();
    dialogs_.answers[kFileLoadDialogId] = [&](QDialog& d) {
        static_cast<TFileLoadVQDialog&>(d).selectFile(QString::fromStdString(chosen));
        return int(QDialog::Accepted);
    };
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        WaitReady(frame);
        // The start's load wrote the program into the device; the buffer
        // forgets it, so the next load reads the sector again.
        TypeCommand(frame, QStringLiteral("ZF C"));
        board.injectFailure(zelsim::ZelFn::ReadMemory, ZEL_E_READ);
        frame.ExecuteCommand(views::kCmLoad);
        board.clearInjections();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "Flash ROM Device Error!");
        EXPECT_EQ(Boxes()[0].caption, std::string(TableString(str::kLoadError)));
        EXPECT_EQ(engine_.ErrorCode(), 0);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        SaveArtifact(frame, "menu-load-flash-error.png");
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

// Find next repeats the newest find: with no find history it is greyed in
// the main menu and on the tool bar, in a window whose own menu has never
// opened; once a find has a text it is enabled and finds the next match.
TEST_F(MainMenu, FindNextWaitsForAFindText) {
    dialogs_.answers[kDlgFind] = [&](QDialog& d) {
        auto* text = d.findChild<QComboBox*>(QStringLiteral("text"));
        text->setEditText(QStringLiteral("SYSC"));
        Click(d, "1");
        return d.result();
    };
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        WaitReady(frame);
        Project().ToolBarTable = {406, 482, 483, -2};
        frame.RebuildToolBar();
        QMenu* search = nullptr;
        for (QAction* a : frame.menuBar()->actions())
            if (a->menu() != nullptr && MenuAction(a->menu(), views::kCmFindNext) != nullptr) search = a->menu();
        ASSERT_NE(search, nullptr);
        const auto item = [&](int id) {
            emit search->aboutToShow();
            return MenuAction(search, id)->isEnabled();
        };
        const auto button = [&](int id) {
            frame.IdlePass();
            for (QAction* a : frame.Application()->ToolBar->actions())
                if (a->data().toInt() == id) return a->isEnabled();
            ADD_FAILURE() << "no button " << id;
            return false;
        };
        for (int kind : {kWindowCommand, kWindowWatch}) {
            frame.Client()->setActiveSubWindow(frame.WindowOf(kind));
            EXPECT_TRUE(item(views::kCmFind)) << kind;
            EXPECT_FALSE(item(views::kCmFindNext)) << kind;
            EXPECT_FALSE(button(views::kCmFindNext)) << kind;
        }
        frame.Client()->setActiveSubWindow(frame.CommandWindow());
        frame.ExecuteCommand(views::kCmFind);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_EQ(dialogs_.asked, std::vector<int>{kDlgFind});
        EXPECT_TRUE(item(views::kCmFindNext));
        EXPECT_TRUE(button(views::kCmFindNext));
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace orv::ui::testing
