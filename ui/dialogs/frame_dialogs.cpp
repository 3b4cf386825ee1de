/*
 * Hands the frame's request callbacks lambdas that open the dialogs over it, then registers the
 * settings dialog; they hold the frame by reference, so it must outlive them.
 */
#include "ui/dialogs/frame_dialogs.h"

#include "ui/dialogs/dialog_requests.h"
#include "ui/dialogs/opt_dialog.h"
#include "ui/frame/vq_frame.h"

namespace orv::ui {

namespace {
constexpr int kCodeModeSource = 2;
constexpr int kExpressionInspect = 1;
}  // namespace

void InstallFrameDialogs(VQ_Frame& frame) {
    TextWindowRequests& r = frame.TextRequests();
    r.moduleDialog = [&frame](TMainWindow&, const std::vector<std::string>& names, int current) {
        return AskModule(DialogHostOf(frame), names, current);
    };
    r.listDialog = [&frame](TMainWindow&, bool history, const std::vector<std::string>& entries) {
        return AskHistoryList(DialogHostOf(frame), history, entries);
    };
    r.lineDialog = [&frame](TMainWindow&) {
        return AskCodeLine(DialogHostOf(frame), frame.Engine().CodeAreaMode() == kCodeModeSource);
    };
    r.expressionDialog = [&frame](TMainWindow&, int mode, std::string& text) {
        std::optional<std::string> typed = AskExpression(DialogHostOf(frame), mode == kExpressionInspect);
        // No value leaves text empty and returns false, while an empty string that was entered
        // returns true.
        text = typed.value_or(std::string());
        return typed.has_value();
    };
    r.optionsDialog = [&frame] { AskOptions(DialogHostOf(frame)); };
    // Here a dialog without a result and an empty search text both come back as an empty string.
    r.findText = [&frame](bool& backward) { return AskFind(DialogHostOf(frame), backward).value_or(std::string()); };
    InstallOptionDialog(frame);
}

}  // namespace orv::ui
