/*
 * Shows one register's value in an edit control and takes the user's text back through
 * RegisterCommand. RunRegisterDialog builds a two-item table and runs it; the option engine calls
 * the value item's callback to fill the control and to apply it.
 */
#include "target/settings/register_dialog.h"

#include <string>

#include "engine/errors.h"
#include "target/registers/register_table.h"
#include "target/settings/option_engine.h"
#include "target/settings/settings_state.h"

namespace orv {

namespace {

constexpr int kRegisterDialog = 110;
constexpr int kRegisterHelp = 64;
constexpr uint16_t kValueControl = 135;
constexpr uint16_t kCaptionControl = 136;

uint16_t RegisterValueItem(OptionDialogPort* window, uint16_t, int mode, uintptr_t index) {
    if (!window) return 1;
    RegisterControlText control;
    if (mode == kOptInitControl) {
        RegisterCommand(&control, 0, kRegModeControlSet, static_cast<int>(index));
        window->SetControlText(kValueControl, control.text);
        return 1;
    }
    if (mode != kOptApply) return 1;
    control.text = window->ControlText(kValueControl);
    // A result of 0 means the text was parsed; other results fall through to the error, and
    // returning 0 from here refuses the OK.
    if (RegisterCommand(&control, 0, kRegModeControlParse, static_cast<int>(index)) == 0) return 1;
    // The dialog stays open and the status line says why.
    SetPreparedText(MessageString(msg::kBadData));
    ReportErrorClass(kPreparedCode, ErrClassString);
    return 0;
}

}  // namespace

bool RunRegisterDialog(std::string_view caption, int index) {
    SettingsState& s = Settings();
    s.RegisterCaption = std::string(caption);
    // The caption is stored first because the text item keeps a pointer into it, so
    // RegisterCaption must not change while the table is in use.
    s.RegisterItems = {
        CallbackItem(nullptr, kValueControl, kOptCallback, RegisterValueItem, static_cast<uintptr_t>(index)),
        TextItem(kCaptionControl, s.RegisterCaption.c_str()),
    };
    return RunOptionDialog(kRegisterDialog, kRegisterHelp, 2, s.RegisterItems.data()) == 1;
}

}  // namespace orv
