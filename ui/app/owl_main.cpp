/*
 * Runs the start sequence in order: translations, program folder, instance lock, options, main
 * window, event loop. A held lock or a refused option text ends it with -1 before a window is
 * built; otherwise the result of Run is the exit code.
 */
#include "ui/app/owl_main.h"

#include "ui/app/mdi_app.h"
#include "ui/app/position_report.h"
#include "ui/app/qt_translations.h"
#include "ui/app/single_instance.h"
#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "views/frame/program_directory.h"
#include "views/frame/startup_command_line.h"

namespace orv::ui {

int OwlMain(const ProgramStart& start, UiServices& services, EngineBridge& engine) {
    // The interface is Japanese: so are the texts Qt's own dialogs and
    // buttons bring.
    InstallQtTranslations();
    // 1.
    TMDIApp app("VQ_WIN", services, engine);
    // 2.
    SetProgramFolder(ProgramDirectoryOf(start.programPath));
    // 3, 4.
    SingleInstanceGuard guard(start.lockFolder, start.display);
    // The guard is a local of this function, so the lock stays held until the event loop has
    // ended.
    if (!guard.Acquire()) {
        services.host->MessageBox(ToCp932(QStringLiteral("すでにORVANTEが起動しています")), "ORVANTE ERROR",
                                  MbOk | MbIconStop);
        return -1;
    }
    // 5 to 9.
    if (!TakeStartupOptions(start.commandLine, engine.OptionText())) return -1;
    // 10.
    app.InitMainWindow();
    // Installed before Run shows the frame, because the report waits for the frame's Show event.
    InstallPositionReport(app);
    return app.Run();
}

}  // namespace orv::ui
