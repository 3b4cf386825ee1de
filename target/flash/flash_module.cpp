#include "target/flash/flash_module.h"

#include "engine/session_state.h"
#include "target/flash/flash_areas.h"
#include "target/flash/flash_buffer.h"
#include "target/flash/flash_flush.h"
#include "views/frame/window_side_state.h"

namespace orv {

namespace {

void StartBuffers(int reinit) {
    if (reinit)
        FlashBufferClear();
    else
        FlashBufferInit();
}

// A table the probe refused leaves no flash area behind: the buffers go too.
int SendAreaTable() {
    const int result = FlashAreaTableSend();
    if (result != 0) FlashBufferFree();
    return result;
}

}  // namespace

void InstallFlashModule(Session& session) {
    FlashRouting& f = session.flash;
    f.accessHook = &FlashAccessHook;
    f.span = &FlashAreaSpan;
    f.read = &FlashRoutedRead;
    f.write = &FlashBufferWrite;
    f.result = [] { return Flash().FlashResult; };
    f.defineArea = &DefineFlashArea;
    f.defineAreaList = &DefineFlashAreaList;
    f.startBuffers = &StartBuffers;
    f.sendAreaTable = &SendAreaTable;
    f.flush = &FlashFlush;
    f.dirty = &FlashBufferDirty;
    f.release = &ReleaseFlashBuffers;
    // The frame's close question warns of unwritten sectors and frees the
    // buffers when the program ends.
    session.windows.Flash.BufferDirty = [] { return FlashBufferDirty() != 0; };
    session.windows.Flash.ReleaseBuffers = [] { ReleaseFlashBuffers(); };
}

}  // namespace orv
