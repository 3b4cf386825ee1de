// Puts the real dialogs behind the frame's requests from the command and
// code windows and behind the option engine's settings dialog.
#pragma once

namespace orv::ui {

class VQ_Frame;

void InstallFrameDialogs(VQ_Frame& frame);

}  // namespace orv::ui
