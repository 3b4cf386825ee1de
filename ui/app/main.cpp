// orvante: the debugger's window program.
//
//   orvante [-D<start folder>] [@<response file>] [engine start-up options]
//   orvante --help | --version
//
// The composition root: the real services, the real engine, one session.
#include <unistd.h>

#include <QApplication>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/host/host_text.h"
#include "engine/host/api/core_modules.h"
#include "engine/host/api/engine_verbs.h"
#include "engine/host/api/plugin_services.h"
#include "engine/host/api/startup_usage.h"
#include "ui/app/owl_main.h"
#include "ui/app/single_instance.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/services/dialog_service.h"
#include "ui/services/help_browser.h"
#include "ui/services/qt_host_services.h"
#include "ui/services/qt_tick_source.h"
#include "ui/services/setup_launcher.h"
#include "ui/services/shared_library_plugin.h"
#include "ui/services/version_service.h"
#include "views/frame/program_directory.h"
#include "views/frame/startup_command_line.h"
#include "orvante_version.h"

namespace {

// The program's own file: argument 0 need not hold its folder.
std::string OwnProgramPath(const char* argv0) {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return argv0;
    return std::string(path, static_cast<std::size_t>(n));
}

constexpr char kUsage[] =
    "Usage: orvante [-D<start folder>] [@<response file>] [start-up options]\n"
    "The debugger's window program. It needs the project file ZVQV831Q.QPJ and the target\n"
    "configuration file ZVQV831Q.CFG in the start folder; one copy runs per user and display.\n"
    "  -D<folder>        start in the folder (a name with blanks in double quotes)\n"
    "  @<file>           add the file's lines to the start-up options\n"
    "  --help            this text\n"
    "  --version         the version\n";
constexpr char kVersion[] = "orvante " ORV_PRODUCT_NAME " " ORV_FILE_VERSION "\n" ORV_LEGAL_COPYRIGHT "\n";

}  // namespace

int main(int argc, char** argv) {
    // Asked what the program is: answered before Qt needs a display.
    if (orv::AnswerInfoOption(std::vector<std::string>(argv + 1, argv + argc), kUsage, kVersion)) return 0;
    // The project file, the memo and the state file are saved whole or not
    // at all: under a file-size limit a save fails like one on a full disk
    // instead of ending the program.
    orv::KeepRunningPastFileSizeLimit();
    // The command line belongs to the debugger: Qt takes its settings from
    // the environment (QT_QPA_PLATFORM and the like).
    int qtArgc = 1;
    QApplication qapp(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    using namespace orv;
    SessionScope session;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8ToCp932(argv[i]));

    ui::ProgramStart start;
    start.commandLine = JoinArguments(args);
    start.programPath = Utf8ToCp932(OwnProgramPath(argv[0]));
    start.lockFolder = ui::DefaultLockFolder();
    start.display = ui::CurrentDisplayName();

    ui::QtHostServices host;
    SetHostServices(&host);
    ui::QtDialogService dialogs;
    ui::HelpBrowser help(ProgramFilePath(ProgramDirectoryOf(start.programPath), "ZVQV831Q.HLP"));
    ui::BuildVersionService version;
    // The plug-in is taken only from the program's own folder, by full path.
    const std::string ownFolder = std::filesystem::path(OwnProgramPath(argv[0])).parent_path().string();
    ui::SharedLibraryPlugin plugin(ownFolder + "/" + ui::kPluginFileName, PluginServiceTable());
    ui::ProcessSetupLauncher setup;
    ui::QtTickSource ticks;
    ui::UiServices services{&host, &dialogs, &help, &version, &plugin, &setup, &ticks};

    ui::CoreEngineBridge engine;
    const int rc = ui::OwlMain(start, services, engine);
    SetHostServices(nullptr);
    return rc;
}
