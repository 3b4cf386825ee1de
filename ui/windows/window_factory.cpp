#include "ui/windows/window_factory.h"

#include "ui/windows/vq_window.h"

namespace orv::ui {

TVQWindow* MakeDebuggerWindow(VQ_Frame& frame, int kind, const QString& caption) {
    return new TVQWindow(frame, kind, caption);
}

}  // namespace orv::ui
