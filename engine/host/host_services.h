// What the engine needs of its host beyond the request block: the beep,
// message boxes, the clock, sleeping and the clipboard. Hosts give their own
// (the window side, the terminal); tests give a fake clock and scripted
// answers. Texts are cp932 bytes; hosts convert at their edges.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Buttons and icons of a message box (combined).
enum MessageBoxStyle : unsigned {
    MbOk = 0x0,
    MbOkCancel = 0x1,
    MbYesNo = 0x4,
    MbIconStop = 0x10,
    MbIconQuestion = 0x20,
    MbIconExclamation = 0x30,
    MbIconInformation = 0x40,
    MbDefaultButton2 = 0x100,
    MbTaskModal = 0x2000,
};

// The button the user chose.
enum MessageBoxAnswer : int {
    MbAnswerOk = 1,
    MbAnswerCancel = 2,
    MbAnswerYes = 6,
    MbAnswerNo = 7,
};

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};

class HostServices {
public:
    virtual ~HostServices() = default;

    virtual void Beep();
    // Shows a box and gives the chosen button (MbAnswer...).
    virtual int MessageBox(std::string_view text, std::string_view caption, unsigned style);
    // Milliseconds since an arbitrary start, wrapping at 32 bits.
    virtual uint32_t TickCount();
    virtual void SleepMs(uint32_t ms);
    virtual TimeOfDay LocalTime();
    virtual std::string ClipboardText();
    virtual void SetClipboardText(std::string_view text);
};

// The services of the current session (the plain system ones unless a host
// or test gave its own). The session does not own what it is given.
HostServices& Host();
void SetHostServices(HostServices* services);

}  // namespace orv
