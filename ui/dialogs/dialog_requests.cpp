/*
 * Collects a frame's window, dialog service and help into a DialogHost.
 */
#include "ui/dialogs/dialog_requests.h"

#include "ui/frame/vq_frame.h"

namespace orv::ui {

DialogHost DialogHostOf(VQ_Frame& frame) {
    return DialogHost{&frame, frame.Services().dialogs, frame.Services().help};
}

}  // namespace orv::ui
