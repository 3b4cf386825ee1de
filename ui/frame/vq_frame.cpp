#include "ui/frame/vq_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "ui/app/single_instance.h"
#include "ui/bridge/cp932_text.h"
#include "ui/bridge/core_verbs.h"
#include "views/frame/help_contexts.h"
#include "views/frame/program_directory.h"
#include "views/frame/project_file.h"
#include "views/frame/project_session.h"
#include "views/frame/project_state.h"
#include "views/frame/window_kind.h"

namespace orv::ui {

namespace {

constexpr int kHeartbeatMs = 55;
constexpr uint16_t kCommandStateClosing = 255;
// A start that never reaches the first key wait is stopped after this many
// resumes rather than hanging the window side.
constexpr int kStartResumes = 100000;

}  // namespace

VQ_Frame::VQ_Frame(UiServices& services, EngineBridge& engine, const std::string& programDirectory)
    : services_(services), engine_(engine) {
    // 1.
    setWindowTitle(kProductString);
    client_ = new QMdiArea(this);
    setCentralWidget(client_);
    helpFilePath_ = ProgramFilePath(programDirectory, "ZVQV831Q.HLP");
    engine_.SetClient(this);

    // 2.
    ProjectLoadSection(kSectionOpt);
    if (engine_.QuitState() != 1) ProjectLoadSection(kSectionSys);

    // 3.
    if (engine_.QuitState() == 0) {
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        placement_ = PlaceFrame(Project().Layouts[kLayoutFrame], screen.width(), screen.height(), caption);
    }
    move(placement_.x, placement_.y);
    resize(placement_.width, placement_.height);
}

VQ_Frame::~VQ_Frame() {
    EvDestroy();
    engine_.SetClient(nullptr);
}

void VQ_Frame::StartInterpreter() {
    // 1.
    engine_.Prepare();
    // 2.
    for (int i = 0; i < kStartResumes && engine_.QuitState() == 0 && engine_.Alive(); ++i) {
        engine_.Resume();
        if (engine_.Request() == GuiReqMessageBox || engine_.PendingMessage() != 0) {
            std::string text = engine_.ErrorText();
            text += '\n';
            text += TableString(str::kQuitQuestion);
            const unsigned buttons = (engine_.QuitState() & 1) ? MbOk : (MbOkCancel | MbDefaultButton2);
            engine_.SetQuitState(0);
            runSetupFlag_ = false;
            engine_.ClearPendingMessage();
            const int answer = services_.host->MessageBox(text, "ORVANTE ERROR", MbIconStop | MbTaskModal | buttons);
            if (answer == MbAnswerOk) {
                engine_.SetQuitState(1);
                runSetupFlag_ = true;
                break;
            }
        }
        engine_.ClearRequest();
        if (engine_.InterpreterWait() == kEngineWaitsForKey) break;
    }
    startFailed_ = engine_.QuitState() == 1;
}

void VQ_Frame::ShowAsPlaced() {
    if (placement_.showState == kShowMaximised) showMaximized();
    else if (placement_.showState == kShowMinimised) showMinimized();
    else show();
}

void VQ_Frame::showEvent(QShowEvent* event) {
    JMDIFrame::showEvent(event);
    if (firstPaintQueued_) return;
    firstPaintQueued_ = true;
    // The first paint comes once the event loop runs.
    QTimer::singleShot(0, this, [this] { CreateDebuggerWindows(); });
}

void VQ_Frame::CreateDebuggerWindows() {
    if (guiReady_ || destroyed_) return;
    if (engine_.QuitState() != 0) {
        startFailed_ = true;
        emit DebuggerWindowsCreated();
        close();
        return;
    }
    // 6.
    if (services_.ticks) services_.ticks->Start(kHeartbeatMs, [this] { Heartbeat(); });
    // 7.
    guiReady_ = true;
    engine_.SetWindowsReady();
    // 9.
    ProjectLoadSection(kSectionTrc);
    ProjectLoadSection(kSectionBrk);
    ProjectLoadSection(kSectionDir);
    ProjectLoadSection(kSectionPrj);
    // 10.
    if (Project().DecimalRadixSaved & 1) engine_.SetRadix(10);
    emit DebuggerWindowsCreated();
}

void VQ_Frame::Heartbeat() {
    // A box shown here runs its own event loop, whose ticks must not resume
    // the engine again.
    if (!guiReady_ || destroyed_ || inHeartbeat_) return;
    inHeartbeat_ = true;
    if (engine_.PendingMessage() != 0) ShowPendingMessage();
    engine_.ProcessInput();
    if (engine_.PendingMessage() != 0) ShowPendingMessage();
    inHeartbeat_ = false;
}

void VQ_Frame::ShowHelpContext(int commandNumber) {
    if (services_.help) services_.help->ShowContext(HelpContextForCommand(commandNumber));
}

void VQ_Frame::ServeRequest(uint16_t code) {
    switch (code) {
    case GuiReqHelp:
        ShowHelpContext(SmallArgument(engine_.Args()));
        break;
    case GuiReqRestoreLayout:
        RestoreLayout(kSectionSys + kRestoreFlag);
        break;
    default:
        engine_.ServeDefault(code);
        break;
    }
}

void VQ_Frame::ShowPendingMessage() { engine_.ShowPendingDefault(); }

void VQ_Frame::CloseFrame() {
    // Never from inside a request service: the frame closes once it returns.
    QTimer::singleShot(0, this, [this] { close(); });
}

bool VQ_Frame::CloseQuery() {
    if (guiReady_ && engine_.QuitState() == 0) {
        const uint16_t replaced = engine_.CommandState();
        engine_.SetCommandState(kCommandStateClosing);
        const int answer = services_.host->MessageBox(TableString(str::kEndingProgram), "Exit ORVANTE",
                                                      MbIconInformation | MbOkCancel | MbTaskModal);
        if (answer != MbAnswerOk) {
            engine_.SetCommandState(replaced);
            return false;
        }
        SaveSessionState();
    }
    return true;
}

void VQ_Frame::StoreFramePlacement() {
    LayoutRecord& r = Project().Layouts[kLayoutFrame];
    if (isMinimized()) {
        StoreFrameRecord(r, FrameState::Minimised, 0, 0, 0, 0);
    } else if (isMaximized()) {
        StoreFrameRecord(r, FrameState::Maximised, 0, 0, 0, 0);
    } else {
        StoreFrameRecord(r, FrameState::Normal, x(), y(), x() + width(), y() + height());
    }
}

void VQ_Frame::SaveSessionState() {
    // 1.
    StoreFramePlacement();
    // 2.
    for (int section : {kSectionSys, kSectionBrk, kSectionOpt, kSectionDir, kSectionPrj, kSectionEnd})
        ProjectSaveSection(section);
    // 3.
    engine_.CloseProbe();
}

void VQ_Frame::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    EvDestroy();
}

void VQ_Frame::EvDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (services_.ticks) services_.ticks->Stop();
    // 1.
    if (services_.plugin) services_.plugin->Unload();
    // 2, 3.
    engine_.Quit();
    engine_.CloseProbe();
    QCoreApplication::exit(startFailed_ ? 1 : 0);
}

}  // namespace orv::ui
