// Makes the debugger window of a kind: the command and code windows, and for
// the kinds whose own window is not built yet the window base, with its
// caption and an empty cell grid.
#pragma once

#include <QString>

namespace orv::ui {

class TVQWindow;
class VQ_Frame;

TVQWindow* MakeDebuggerWindow(VQ_Frame& frame, int kind, const QString& caption);

}  // namespace orv::ui
