// The task-debug plug-in beside the program, on the demo with the real
// engine: it is named in the command window, hears of the load, the run and
// the stop in order, reads memory as D shows it, runs and stops the target,
// and a Stop asked inside the run notification is carried out afterwards.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "engine/host/api/plugin_services.h"
#include "engine/session.h"
#include "ui/app/owl_main.h"
#include "ui/dialogs/file_load_dialog.h"
#include "ui/frame/mdi_client.h"
#include "ui/services/shared_library_plugin.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/cmd_window.h"
#include "views/menu/menu_commands.h"

namespace orv::ui::testing {
namespace {

namespace fs = std::filesystem;

class LoadDialogAnswer : public DialogService {
public:
    int Exec(QDialog& d, int id) override {
        if (id != kFileLoadDialogId) return QDialog::Rejected;
        static_cast<TFileLoadVQDialog&>(d).selectFile(QString::fromStdString(file));
        return QDialog::Accepted;
    }
    std::string file;
};

class PluginOnTheDemo : public DemoFrameTest {
protected:
    void SetUp() override {
        DemoFrameTest::SetUp();
        // The clock moves on with every reading, so timed displays end soon.
        host_.services().tickStep = 20;
        programFolder_ = fs::absolute("bin").string();
        fs::create_directories(programFolder_);
        pluginPath_ = programFolder_ + "/" + kPluginFileName;
        fs::copy_file(ORV_TEST_PLUGIN, pluginPath_);
        handle_ = dlopen(pluginPath_.c_str(), RTLD_NOW);
        ASSERT_NE(handle_, nullptr);
        notifications_ = static_cast<int32_t*>(dlsym(handle_, "tip_notifications"));
        notificationCount_ = static_cast<int32_t*>(dlsym(handle_, "tip_notification_count"));
        innerStatus_ = static_cast<int32_t*>(dlsym(handle_, "tip_inner_status"));
        innerService_ = static_cast<int32_t*>(dlsym(handle_, "tip_inner_service"));
        innerResult_ = static_cast<int32_t*>(dlsym(handle_, "tip_inner_result"));
        innerArgs_ = static_cast<uintptr_t*>(dlsym(handle_, "tip_inner_args"));
        call_ = reinterpret_cast<CallFn>(dlsym(handle_, "tip_call"));
        plugin_ = std::make_unique<SharedLibraryPlugin>(pluginPath_, PluginServiceTable());
        services_.plugin = plugin_.get();
        loadAnswer_.file = fs::absolute("demo.elf").string();
        services_.dialogs = &loadAnswer_;
    }
    void TearDown() override {
        plugin_.reset();
        if (handle_) dlclose(handle_);
        DemoFrameTest::TearDown();
    }
    ProgramStart Start() { return ProgramStart{"", programFolder_ + "/orvante", lockFolder_, ""}; }

    std::vector<int> Notifications() const { return {notifications_, notifications_ + *notificationCount_}; }
    int32_t Call(int index, uintptr_t a = 0, uintptr_t b = 0, uintptr_t c = 0, uintptr_t d = 0) {
        return call_(index, a, b, c, d);
    }

    using CallFn = int32_t (*)(int32_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);
    std::string programFolder_, pluginPath_;
    void* handle_ = nullptr;
    int32_t* notifications_ = nullptr;
    int32_t* notificationCount_ = nullptr;
    int32_t* innerStatus_ = nullptr;
    int32_t* innerService_ = nullptr;
    int32_t* innerResult_ = nullptr;
    uintptr_t* innerArgs_ = nullptr;
    CallFn call_ = nullptr;
    std::unique_ptr<SharedLibraryPlugin> plugin_;
    LoadDialogAnswer loadAnswer_;
};

TEST_F(PluginOnTheDemo, NotificationsMemoryRunStopAndAStopInsideTheRunNotification) {
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        EXPECT_TRUE(plugin_->Loaded());
        // Service 3 reads what D shows.
        uint8_t bytes[16] = {};
        uint16_t count = 0;
        ASSERT_EQ(Call(TIP_READ_MEMORY, 0x1000, 16, reinterpret_cast<uintptr_t>(&count),
                       reinterpret_cast<uintptr_t>(bytes)),
                  TIP_OK);
        EXPECT_EQ(count, 16);
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), QStringLiteral("D 1000"));
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        char expected[64];
        std::snprintf(expected, sizeof expected, "%02X %02X %02X %02X", bytes[0], bytes[1], bytes[2], bytes[3]);
        EXPECT_TRUE(OutputHas(expected)) << expected;
        // The command window named the plug-in's file at start.
        EXPECT_TRUE(OutputHas("Task-debug plug-in: " + pluginPath_));

        // The load through the Load dialog.
        frame.ExecuteCommand(views::kCmLoad);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_EQ(Notifications(), std::vector<int>{80});

        // Go and Stop from the plug-in.
        EXPECT_EQ(Call(TIP_GO), TIP_OK);
        EXPECT_TRUE(engine_.TargetRunning());
        EXPECT_EQ(Call(TIP_STOP), TIP_OK);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 300));
        EXPECT_EQ(Notifications(), (std::vector<int>{80, 4, 104}));

        // A Stop asked inside the run notification waits for the engine's poll.
        *innerStatus_ = 4;
        *innerService_ = TIP_STOP;
        EXPECT_EQ(Call(TIP_GO), TIP_OK);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 300));
        EXPECT_EQ(*innerResult_, TIP_OK);
        EXPECT_EQ(Notifications(), (std::vector<int>{80, 4, 104, 4, 104}));
        EXPECT_EQ(PendingPluginRequest(), 0);
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

// A plug-in reads what it needs about the stop inside the stop notification:
// memory outside the window that is read without a pause, a register and a
// symbol. Each run is reported once, and the target is stopped afterwards.
TEST_F(PluginOnTheDemo, TheStopNotificationReadsMemoryRegistersAndSymbols) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        ASSERT_TRUE(plugin_->Loaded());
        TypeCommand(frame, QStringLiteral("BP record"));
        uint32_t probe = 0, ticks = 0;
        ASSERT_EQ(Call(TIP_SYMBOL_ADDRESS, reinterpret_cast<uintptr_t>("probe"), reinterpret_cast<uintptr_t>(&probe)),
                  TIP_OK);
        ASSERT_EQ(Call(TIP_SYMBOL_ADDRESS, reinterpret_cast<uintptr_t>("ticks"), reinterpret_cast<uintptr_t>(&ticks)),
                  TIP_OK);
        ASSERT_GE(probe, 0x400u) << "outside the live-read window";

        uint8_t bytes[12] = {};
        uint16_t count = 0;
        uint32_t pc = 0, symbol = 0;
        const struct {
            const char* what;
            int service;
            uintptr_t args[4];
        } cases[] = {
            {"memory", TIP_READ_MEMORY,
             {probe, sizeof bytes, reinterpret_cast<uintptr_t>(&count), reinterpret_cast<uintptr_t>(bytes)}},
            {"register", TIP_READ_REGISTER, {32, reinterpret_cast<uintptr_t>(&pc), 0, 0}},
            {"symbol", TIP_SYMBOL_ADDRESS,
             {reinterpret_cast<uintptr_t>("ticks"), reinterpret_cast<uintptr_t>(&symbol), 0, 0}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const std::vector<int> before = Notifications();
            *innerStatus_ = TIP_TARGET_STOPPED;
            *innerService_ = c.service;
            *innerResult_ = -1;
            std::copy(std::begin(c.args), std::end(c.args), innerArgs_);
            EXPECT_EQ(Call(TIP_GO), TIP_OK);
            ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 600));
            EXPECT_EQ(*innerResult_, TIP_OK);
            std::vector<int> expected = before;
            expected.insert(expected.end(), {TIP_RUN_STARTED, TIP_TARGET_STOPPED});
            EXPECT_EQ(Notifications(), expected);
            EXPECT_FALSE(engine_.TargetRunning());
            EXPECT_EQ(engine_.ProgramCounter(), 0x104Cu) << "at the breakpoint";
        }
        *innerService_ = -1;
        // What the notification read is what the stopped target held then:
        // probe.id 7 and the name; the register is the stop's PC.
        EXPECT_EQ(count, sizeof bytes);
        EXPECT_EQ(bytes[0], 7);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 6)), "probe");
        EXPECT_EQ(pc, 0x104Cu);
        EXPECT_EQ(symbol, ticks);
    });
}

TEST(PluginBesideTheProject, ACopyOnlyInTheProjectFolderIsNotLoaded) {
    // The program's folder has no plug-in; the current (project) folder has.
    char pattern[] = "/tmp/orv-plugin-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    fs::create_directories(dir / "bin");
    fs::copy_file(ORV_TEST_PLUGIN, dir / kPluginFileName);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    {
        SessionScope session;
        SharedLibraryPlugin plugin((dir / "bin" / kPluginFileName).string(), PluginServiceTable());
        EXPECT_EQ(plugin.Load(), -1);
        EXPECT_FALSE(plugin.Loaded());
    }
    fs::current_path(previous);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orv::ui::testing
