// The host's side of the conversation with the engine, free of any window
// library: start-up, the resume/serve loop and shutdown. The window side, the
// terminal host and the headless test host derive from it and serve the
// requests they can.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/host/host_services.h"

namespace orv {

// The close question while the flash buffer holds sectors not yet written
// (string 1502), and what OK does to them: the program ends without
// writing them (1503).
std::string UnwrittenFlashQuestion();

class HostDriver {
public:
    // services: null keeps the session's current ones.
    explicit HostDriver(HostServices* services = nullptr);
    virtual ~HostDriver();
    HostDriver(const HostDriver&) = delete;
    HostDriver& operator=(const HostDriver&) = delete;

    // Allocates the engine's stack, points it at entry and resumes it until
    // it waits for the first key (or parks, or asks to quit). After every
    // resume the pending request is served, and a pending message is shown
    // in the error box. Gives false when the engine did not reach its first
    // key wait (it parked, or the user chose to quit). From here on a write
    // past the process's file-size limit fails like a full disk.
    bool Start(std::function<void()> entry, int maxResumes = 100000);

    // Gives the engine time: nothing while a message is pending or a request
    // is still unserved, and never from inside a request service. Otherwise
    // resume, serve, repeat until the engine waits (wait word bit 0) or the
    // user chose to quit; whenever it waits for a key, the next key typed
    // ahead goes in and it goes on.
    void ProcessInput();

    // A key typed (character, key code, modifiers): into the key mailbox, or
    // kept in order for the engine's next key read while it is busy
    // (engine/console/typed_keys.h). Nothing is resumed.
    void TypeKey(int character, int key, int modifiers);

    // Mailbox helpers: type a character or a key code (with modifiers), or
    // put a window-side command into the key mailbox, and give the engine
    // time.
    void SendChar(int c, int modifiers = 0);
    void SendKey(int code, int modifiers = 0);
    void SendCommand(uint16_t code);

    // Shutdown: unless the user chose to quit, put the shutdown key into the
    // mailbox and resume up to 10 times until the engine answers with request
    // 100; then unwind and free the engine. A message still pending is
    // dropped first. Gives true when the engine acknowledged.
    bool Shutdown();

    bool Serving() const { return serving_; }

    // The frame's close question while the flash buffer holds sectors the
    // devices have not got (UnwrittenFlashQuestion, captioned "Exit
    // ORVANTE", OK and Cancel): true when the program may end. With nothing
    // unwritten it asks nothing and gives true. The question is asked on
    // the host's stack, outside the engine.
    bool ConfirmQuitWithUnwrittenFlash();
    // True while the flash buffer holds sectors the devices have not got.
    bool UnwrittenFlashSectors() const;
    bool FrameClosed() const { return frameClosed_; }

protected:
    // Paints what the engine drew, before each request is served.
    virtual void FlushScreen() {}
    // Serves one request (GuiRequest; arguments in Runtime().Args). The
    // default serves the message box (11), the clipboard copy (19) and the
    // frame close (100); the word is cleared afterwards by the caller.
    virtual void ServeRequest(uint16_t code);
    // Shows a message left pending outside a request (start-up, heartbeat).
    virtual void ShowPendingMessage();
    // After ProcessInput's loop (the window side places its caret).
    virtual void AfterProcessInput() {}
    // Called when request 100 asks to close the frame.
    virtual void CloseFrame() { frameClosed_ = true; }

    // One resume and the service of what the engine left behind.
    void ResumeAndServe();
    // The service of the request word (screen flush first), then cleared.
    void ServePending();

private:
    bool serving_ = false;
    bool frameClosed_ = false;
};

}  // namespace orv
