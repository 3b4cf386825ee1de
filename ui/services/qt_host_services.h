// The engine's host services on Qt: the beep, message boxes over the active
// window, and the clipboard's text (converted between cp932 and Unicode).
#pragma once

#include "engine/host/host_services.h"

namespace orv::ui {

class QtHostServices : public HostServices {
public:
    void Beep() override;
    int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;
    std::string ClipboardText() override;
    void SetClipboardText(std::string_view text) override;
};

}  // namespace orv::ui
