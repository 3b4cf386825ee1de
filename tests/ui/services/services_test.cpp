// The production window services that can run here: help pages, the
// plug-in loader, the single-instance lock.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <QTextBrowser>
#include <filesystem>

#include "engine/host/api/plugin_services.h"
#include "engine/keys_test_dir.h"
#include "ui/app/single_instance.h"
#include "ui/services/help_browser.h"
#include "ui/services/shared_library_plugin.h"
#include "ui/services/version_service.h"
#include "views/frame/help_contexts.h"

namespace orv::ui {
namespace {

// A known context maps to the page named after its number, 1282 to "1282.html". An unknown one
// must still put text in the browser that names the number asked for.
TEST(HelpBrowser, OpensThePageOfAContextAndAnswersUnknownOnes) {
    HelpBrowser help(std::string(ORV_BUILD_DIR) + "/bin/ZVQV831Q.HLP");
    help.ShowContext(1282);
    EXPECT_EQ(help.CurrentPage(), "1282.html");
    ASSERT_NE(help.Browser(), nullptr);
    EXPECT_TRUE(help.Browser()->toPlainText().contains(QStringLiteral("マクロ")));
    help.ShowContext(9999);
    EXPECT_TRUE(help.Browser()->toPlainText().contains("9999"));
    help.ShowHelpOnHelp();
    EXPECT_EQ(help.CurrentPage(), "usage.html");
}

// HELP D in the window program: the page of the D command with its form.
TEST(HelpBrowser, ACommandsPageShowsItsForm) {
    HelpBrowser help(std::string(ORV_BUILD_DIR) + "/bin/ZVQV831Q.HLP");
    // 0xA3 - 0x80 is 0x23, or 35, and the context looked up for it must lead to page 2035.
    help.ShowContext(HelpContextForCommand(0xA3 - 0x80));
    EXPECT_EQ(help.CurrentPage(), "2035.html");
    ASSERT_NE(help.Browser(), nullptr);
    const QString text = help.Browser()->toPlainText();
    EXPECT_TRUE(text.contains("D[B|W|D|S|L|A] [start][,end]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Example:")) << text.toStdString();
}

TEST(HelpBrowser, EveryContextThePartsUseHasAPage) {
    HelpBrowser help(std::string(ORV_BUILD_DIR) + "/bin/ZVQV831Q.HLP");
    // The list is kept by hand, so a context used elsewhere is covered only once it is entered
    // here.
    const int contexts[] = {kHelpContents, 35, 39, 45, 56, 64, 67, 74, 1000, 1003, 1006, 1009, 1012, 1015,
                            1024, 1027, 1031, 1034, 1042, 1051, 1056, 1063, 1066, 1070, 1073, 1076,
                            1224, 1260, 1277, 1282, kHelpGeneral};
    for (int c : contexts) {
        help.ShowContext(c);
        // The test looks for the "no help" text instead of a page name, and prints the context
        // that lacks its page.
        EXPECT_FALSE(help.Browser()->toPlainText().contains(QStringLiteral("ヘルプはありません"))) << c;
    }
}

// Holds its own handle on the plug-in library. Opening the same file again gives the same mapping,
// so these pointers see the globals that the loader under test changes, and they stay readable
// after its Unload.
class PluginLoader : public orv::testing::TempDirSession {
protected:
    void SetUp() override {
        TempDirSession::SetUp();
        handle_ = dlopen(ORV_TEST_PLUGIN, RTLD_NOW);
        ASSERT_NE(handle_, nullptr);
        initResult_ = static_cast<int32_t*>(dlsym(handle_, "tip_init_result"));
        exitCalls_ = static_cast<int32_t*>(dlsym(handle_, "tip_exit_calls"));
        firstAnswer_ = static_cast<int32_t*>(dlsym(handle_, "tip_first_service_answer"));
    }
    void TearDown() override {
        // The tests expect exact exit counts, 1 and 0, so the library's globals must start afresh
        // for each test and this handle must not stay open.
        dlclose(handle_);
        TempDirSession::TearDown();
    }

    void* handle_ = nullptr;
    // Written by the tests: 5 makes the plug-in refuse its start, 0 lets it start.
    int32_t* initResult_ = nullptr;
    int32_t* exitCalls_ = nullptr;
    int32_t* firstAnswer_ = nullptr;
};

TEST_F(PluginLoader, LoadsStartsAndEndsThePlugin) {
    SharedLibraryPlugin plugin(ORV_TEST_PLUGIN, PluginServiceTable());
    EXPECT_EQ(plugin.ImplementationLevel(1, 2, 3), kNoPluginLevel);
    ASSERT_EQ(plugin.Load(), 0);
    EXPECT_TRUE(plugin.Loaded());
    // The plug-in has already called a service by the time Load returns, so the service table must
    // be usable during the load.
    EXPECT_EQ(*firstAnswer_, TIP_OK);
    EXPECT_EQ(plugin.ImplementationLevel(1, 2, 3), 6);
    plugin.Unload();
    EXPECT_EQ(*exitCalls_, 1);
    // A second Unload must do nothing: the exit count stays at 1.
    plugin.Unload();
    EXPECT_EQ(*exitCalls_, 1);
}

TEST_F(PluginLoader, ARefusingIncompleteMissingOrBareNamedPluginIsNotLoaded) {
    *initResult_ = 5;
    SharedLibraryPlugin refusing(ORV_TEST_PLUGIN, PluginServiceTable());
    EXPECT_EQ(refusing.Load(), -1);
    EXPECT_FALSE(refusing.Loaded());
    // A plug-in that refused its start is not told to exit, so the count stays at 0.
    refusing.Unload();
    EXPECT_EQ(*exitCalls_, 0);
    *initResult_ = 0;
    SharedLibraryPlugin incomplete(ORV_TEST_PLUGIN_INCOMPLETE, PluginServiceTable());
    EXPECT_EQ(incomplete.Load(), -1);
    // Notifying after a failed load is allowed and answers -1.
    EXPECT_EQ(incomplete.NotifyStatus(80), -1);
    SharedLibraryPlugin missing("/no/such/libtipdbg.so", PluginServiceTable());
    EXPECT_EQ(missing.Load(), -1);
    // A bare name is never searched for, not even where a copy lies.
    std::filesystem::copy_file(ORV_TEST_PLUGIN, "libtipdbg.so");
    // The copy is the same library that loads by its full path, so only the form of the name can
    // cause the refusal.
    SharedLibraryPlugin bare("libtipdbg.so", PluginServiceTable());
    EXPECT_EQ(bare.Load(), -1);
}

TEST(SingleInstance, TheSecondHolderIsRefusedUntilTheFirstIsGone) {
    // mkdtemp writes the folder's name over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/orv-lock-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    {
        SingleInstanceGuard first(folder);
        ASSERT_TRUE(first.Acquire());
        // Both guards live in one process, so the lock must also conflict there; a POSIX record
        // lock, owned by the process, would not refuse the second.
        SingleInstanceGuard second(folder);
        EXPECT_FALSE(second.Acquire());
    }
    // Nothing releases the lock by name: leaving the block destroys the first guard, and that must
    // free it.
    SingleInstanceGuard third(folder);
    EXPECT_TRUE(third.Acquire());
    std::filesystem::remove_all(folder);
}

// The lock stands for one desktop session: a copy on another display does
// not block, another name of the same display does.
TEST(SingleInstance, OneCopyPerDisplay) {
    char pattern[] = "/tmp/orv-lock-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    struct Case {
        const char* first;
        const char* second;
        bool secondStarts;
    };
    // ":5", ":5.0" and "unix:5.1" count as one display, since the screen number and the local
    // prefix make no difference. Another host, another number or an empty name counts as a
    // different one.
    const Case cases[] = {
        {":5", ":5", false},         {":5", ":6", true},          {":5", ":5.0", false},
        {":5", "unix:5.1", false},   {":5", "otherhost:5", true}, {"", ":5", true},
        {"wayland-0", "wayland-0", false}, {"wayland-0", "wayland-1", true},
    };
    for (const Case& c : cases) {
        // Both guards end with each pass, so the folder can be shared: a ":5" lock left over would
        // make the next case fail at its first Acquire.
        SingleInstanceGuard first(folder, c.first);
        ASSERT_TRUE(first.Acquire()) << c.first;
        SingleInstanceGuard second(folder, c.second);
        EXPECT_EQ(second.Acquire(), c.secondStarts) << c.first << " then " << c.second;
    }
    std::filesystem::remove_all(folder);
}

TEST(VersionService, ProductNameComesWithoutQuotes) {
    const VersionTexts t = BuildVersionService().Texts();
    ASSERT_TRUE(t.productName);
    EXPECT_EQ(t.productName->find('"'), std::string::npos);
    // A missing version becomes an empty text, which fails the comparison without reading an empty
    // optional.
    EXPECT_EQ(t.fileVersion.value_or(""), "Version 0.1");
}

}  // namespace
}  // namespace orv::ui
