// Error reporting: printed inside the engine, left pending outside, the error
// code word and its classes, the error box with its quit question.
#include <gtest/gtest.h>

#include <string>

#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/host_text.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "support/headless_host.h"

namespace orv {
namespace {

// The capture sink is a lambda without captures and so needs a string at namespace scope. Tests in
// one process share it, which is why CaptureConsole empties it first.
std::string g_console;

// Console output goes to g_console (the window-capture diversion).
void CaptureConsole() {
    g_console.clear();
    Interp().ConsoleToWindow = 1;
    Interp().WindowCaptureSink = [](int c) { g_console.push_back(static_cast<char>(c)); };
}

std::string U(const std::string& cp932) { return Cp932ToUtf8(cp932); }

TEST(Errors, ReportErrorPrintsInsideTheEngineAndIsLeftPendingOutside) {
    SessionScope session;
    HeadlessHost host;
    CaptureConsole();
    ASSERT_TRUE(host.runInEngine([] { ReportError(msg::kCommandError); }));
    EXPECT_EQ(U(g_console), "\n コマンド エラー");
    EXPECT_EQ(ErrorFlag(), 1);
    EXPECT_EQ(PendingMessage(), 0);

    ErrorFlag() = 0;
    g_console.clear();
    ReportError(msg::kCommandError);
    EXPECT_EQ(g_console, "");
    // The pending word holds the message number plus one, which leaves 0 free for nothing pending:
    // message 34 is kept as 35.
    EXPECT_EQ(PendingMessage(), 35);
    EXPECT_EQ(ErrorFlag(), 1);
}

TEST(Errors, PreparedTextStandsForMessageFFFF) {
    SessionScope session;
    HeadlessHost host;
    CaptureConsole();
    SetPreparedText("probe: no response");
    ASSERT_TRUE(host.runInEngine([] { ReportError(kPreparedMessage); }));
    EXPECT_EQ(g_console, "\nprobe: no response");

    // Outside the engine the prepared text must not wrap to "nothing pending".
    ReportError(kPreparedMessage);
    // The number is 0xFFFF, and 0xFFFF + 1 in sixteen bits would be 0, which reads as no message
    // at all.
    EXPECT_NE(PendingMessage(), 0);
    EXPECT_EQ(PendingMessageNumber(), kPreparedMessage);
    ReportErrorClass(PendingMessageNumber(), ErrClassMessage);
    EXPECT_EQ(ErrorCode(), kPreparedCode);
    EXPECT_EQ(DecodeErrorCode(ErrorCode()).text, "probe: no response");
}

TEST(Errors, ErrorsInBoxGoToTheErrorBox) {
    SessionScope session;
    HeadlessHost host;
    CaptureConsole();
    ASSERT_TRUE(host.runInEngine([] {
        // With this set the report becomes a box, and the box text lacks the newline and space
        // that start the console form.
        ErrorsInBox() = 1;
        ReportError(12);
    }));
    EXPECT_EQ(g_console, "");
    ASSERT_EQ(host.services().boxes.size(), 1u);
    EXPECT_EQ(U(host.services().boxes[0].text), "指定ファイルがオープンできません");
    EXPECT_EQ(ErrorFlag(), 1);
}

TEST(Errors, ReportInfoPrintsOnlyInsideTheEngine) {
    SessionScope session;
    HeadlessHost host;
    CaptureConsole();
    ReportInfo(18);
    EXPECT_EQ(g_console, "");
    ASSERT_TRUE(host.runInEngine([] { ReportInfo(18); }));
    EXPECT_EQ(U(g_console), "\n シンボルを登録しました");
    EXPECT_EQ(ErrorFlag(), 0);
}

// The error-code word by class, reported outside the engine, with the text
// the status bar shows for it.
TEST(Errors, ErrorClassTable) {
    struct Case {
        int n;
        int cls;
        uint16_t code;
        bool beep;
        const char* shown;   // UTF-8
    };
    // Class 0 stores n + 1, so 34 gives 35, and class 3 adds 0x2000 to that: 0x2000 + 35 = 0x2023.
    // Class 4 stores 960 as it is. In the rows for classes 1 and 5 the low part is n + 21: 7 gives
    // 0x8000 + 28 and 5 gives 0x4000 + 26. Classes 2 and 6 give a bare 0x4000, which stands for
    // the text in the message buffer.
    const Case cases[] = {
        {34, 0, 35, true, "コマンド エラー"},
        {7, 1, 0x801C, true, "現在使用できないコマンドです"},
        {0, 2, 0x4000, true, "caller's text"},
        {34, 3, 0x2023, false, "コマンド エラー"},
        {960, 4, 960, true, "I/O"},
        {5, 5, 0x4000 + 26, true, "ﾀｰｹﾞｯﾄCPUは実行中です"},
        {0, 6, 0x4000, true, "caller's text"},
    };
    for (const Case& c : cases) {
        SessionScope session;
        HeadlessHost host;
        SetMessageText("caller's text");
        ReportErrorClass(c.n, c.cls);
        EXPECT_EQ(ErrorCode(), c.code) << "class " << c.cls;
        EXPECT_EQ(host.services().beeps, c.beep ? 1 : 0) << "class " << c.cls;
        EXPECT_EQ(U(DecodeErrorCode(ErrorCode()).text), c.shown) << "class " << c.cls;
    }
    SessionScope session;
    ErrorCode() = 0x1234;
    ReportErrorClass(1, 7);
    EXPECT_EQ(ErrorCode(), 0x1234) << "classes above 6 leave the code";
    EXPECT_EQ(DecodeErrorCode(0x8000 + 29).text, "win3_syscmd Error");
    // Both codes carry message 34; the 0x2000 part alone selects the second style.
    EXPECT_TRUE(DecodeErrorCode(0x2023).secondStyle);
    EXPECT_FALSE(DecodeErrorCode(35).secondStyle);
}

TEST(Errors, NoBeepOnceSuppressesOneBeep) {
    SessionScope session;
    HeadlessHost host;
    NoBeepOnce() = 1;
    ReportErrorClass(7, ErrClassStatusText);
    EXPECT_EQ(ErrorCode(), 0x801C);
    EXPECT_EQ(host.services().beeps, 0);
    // The first report used the flag up and put it back to 0, so the same report beeps the next
    // time. The error code was set either way.
    EXPECT_EQ(NoBeepOnce(), 0);
    ReportErrorClass(7, ErrClassStatusText);
    EXPECT_EQ(host.services().beeps, 1);
}

TEST(Errors, TheBeepIsMadeOnTheHostStack) {
    SessionScope session;
    struct Services : FakeHostServices {
        // Starts as true so that a Beep that is never called fails the check too.
        bool onEngineStack = true;
        void Beep() override {
            FakeHostServices::Beep();
            onEngineStack = OnInterpreterStack();
        }
    } services;
    HeadlessHost host;
    SetHostServices(&services);
    ASSERT_TRUE(host.runInEngine([] { ErrorBeep(); }));
    EXPECT_EQ(services.beeps, 1);
    EXPECT_FALSE(services.onEngineStack);
}

TEST(Errors, DetailTextJoinsTheNextClass0Error) {
    SessionScope session;
    HeadlessHost host;
    DetailTextStart();
    for (char c : std::string(": line 3")) DetailTextAppend(c);
    ReportErrorClass(12, ErrClassMessage);
    // The joined text is not a plain table message, so the code is 0x4000, the one that points at
    // the message buffer, instead of 12 + 1.
    EXPECT_EQ(ErrorCode(), 0x4000);
    EXPECT_EQ(U(MessageText()), "\n 指定ファイルがオープンできません: line 3");
    // Used once: the next class-0 error has its own code again.
    ReportErrorClass(12, ErrClassMessage);
    EXPECT_EQ(ErrorCode(), 13);

    // Bounded: a flood of detail never passes the buffer.
    DetailTextStart();
    // Characters past 1023 are ignored. The message put in front of the detail shares the same
    // limit, so the joined text is cut to 1023 as well.
    for (int i = 0; i < 5000; ++i) DetailTextAppend('x');
    EXPECT_EQ(Errors().DetailText.size(), 1023u);
    ReportErrorClass(12, ErrClassMessage);
    EXPECT_EQ(MessageText().size(), 1023u);
}

TEST(Errors, StatusMessageInsideTheEngineWaitsForTheHost) {
    SessionScope session;
    HeadlessHost host;
    // The host never takes the code: the engine gives up after 1000 yields.
    ASSERT_TRUE(host.runInEngine([] { StatusMessage("loading"); }));
    EXPECT_EQ(ErrorCode(), 0);
    EXPECT_EQ(MessageText(), "loading");
    EXPECT_EQ(host.services().beeps, 0);

    // A host that takes it at once (0x4000 -> 0x2000) ends the wait.
    int slices = 0;
    StartInterpreter([] {
        StatusMessage("saving");
        InterpreterIdle();
    });
    // The bound of 2000 lies above the 1000 yields after which the engine gives up, so a wait that
    // fails to end shows as a wrong count instead of a hang.
    while (Runtime().GuiRequest != GuiReqCloseFrame && slices < 2000) {
        ResumeInterpreter();
        ++slices;
        if (ErrorCode() == 0x4000) {
            EXPECT_EQ(Runtime().InterpreterWait, kWaitBusy);
            ErrorCode() = 0x2000;
        }
    }
    // The first slice posts 0x4000 and yields. The second sees 0x2000, leaves StatusMessage and
    // reaches InterpreterIdle, which asks for the frame to close.
    EXPECT_EQ(slices, 2);
    EXPECT_EQ(ErrorCode(), 0x2000);
}

TEST(Errors, FatalErrorBoxTexts) {
    SessionScope session;
    HeadlessHost host;
    auto& boxes = host.services().boxes;
    // Number 0 shows the text passed with it, or the internal error text when there is none. Other
    // numbers are looked up, except kPreparedMessage, which takes the prepared text.
    FatalErrorBox(0);
    FatalErrorBox(0, "WINDOWS ERROR Memory full");
    FatalErrorBox(34);
    SetPreparedText("probe text");
    FatalErrorBox(kPreparedMessage);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(U(boxes[0].text), "ＯＲＶＡＮＴＥの内部エラー");
    EXPECT_EQ(boxes[1].text, "WINDOWS ERROR Memory full");
    EXPECT_EQ(U(boxes[2].text), "コマンド エラー");
    EXPECT_EQ(boxes[3].text, "probe text");
    for (const auto& b : boxes) {
        EXPECT_EQ(b.caption, "ORVANTE ERROR");
        EXPECT_EQ(b.style & MbOkCancel, 0u);
    }
}

TEST(Errors, QuitQuestionOnTheErrorBox) {
    SessionScope session;
    HeadlessHost host;
    auto& s = host.services();
    // With 2 in QuitState the box adds the quit question and turns the answer into a new state: OK
    // gives 1, Cancel gives 0.
    QuitState() = 2;
    s.boxAnswers = {MbAnswerOk};
    FatalErrorBox(34);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(U(s.boxes[0].text), "コマンド エラー\nORVANTEを終了してもよいですか？");
    EXPECT_TRUE(s.boxes[0].style & MbDefaultButton2) << "Cancel is the default";
    EXPECT_EQ(QuitState(), 1);
    EXPECT_EQ(Runtime().InterpreterWait, kWaitInput);

    QuitState() = 2;
    s.boxAnswers = {MbAnswerCancel};
    FatalErrorBox(34);
    EXPECT_EQ(QuitState(), 0);

    // A full message text still gets its question, and nothing overflows.
    QuitState() = 2;
    SetMessageText(std::string(5000, 'e'));
    EXPECT_EQ(MessageText().size(), 1023u);
    ShowMessageTextBox();
    // The limit of 1023 applies to the message buffer and not to the box text: the question
    // follows after one newline, which is the 1 in the sum.
    EXPECT_EQ(s.boxes.back().text.size(), 1023u + 1 + StringTableEntry(str::kQuitQuestion).size());
}

TEST(Errors, FatalErrorBoxInsideTheEngineIsRequest11) {
    SessionScope session;
    HeadlessHost host;
    QuitState() = 2;
    host.services().boxAnswers = {MbAnswerOk};
    bool ranOn = false;
    // OK on the quit question: the host closes and resumes the engine no more.
    EXPECT_FALSE(host.runInEngine([&] {
        FatalErrorBox(0);
        ranOn = true;
    }));
    EXPECT_FALSE(ranOn);
    EXPECT_FALSE(host.starvedForInput());
    // The box is the single request: the engine is not resumed after it and so does not get as far
    // as asking for the frame to close.
    EXPECT_EQ(host.requestCodes(), std::vector<uint16_t>{GuiReqMessageBox});
    ASSERT_EQ(host.services().boxes.size(), 1u);
    EXPECT_EQ(QuitState(), 1);
    EXPECT_TRUE(host.FrameClosed());
}

TEST(Errors, MemoryFullShowsItsBoxAndStopsTheProgram) {
    SessionScope session;
    HeadlessHost host;
    void* ok = AllocLocked(4096);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(ok)[4095], 0);
    FreeLocked(ok);

    // The 1 is a size_t because shifting a 32-bit int by 40 is undefined. The failed request
    // leaves QuitState at 1 without a quit question in the box.
    EXPECT_EQ(AllocLocked(std::size_t{1} << 40), nullptr);
    ASSERT_EQ(host.services().boxes.size(), 1u);
    EXPECT_EQ(host.services().boxes[0].text, "WINDOWS ERROR Memory full");
    EXPECT_EQ(QuitState(), 1);
    EXPECT_TRUE(Errors().MemoryFull);
}

TEST(Errors, RefuseWhileRunningLetsCommandsThroughWhileStopped) {
    SessionScope session;
    HeadlessHost host;
    // A result of 1 means that the command may go on; no error code is left in that case.
    EXPECT_EQ(RefuseWhileRunning(), 1);
    EXPECT_EQ(ErrorCode(), 0);
}

}  // namespace
}  // namespace orv
