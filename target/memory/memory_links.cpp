// Each body stands where a separately built module does the work; that
// module replaces the body.
#include "target/memory/memory_links.h"

#include "engine/pending_links.h"
#include "engine/session_state.h"
#include "target/config_state.h"
#include "target/run/syscalls.h"

namespace orv {

// Run control.
bool LinkTargetRunning() {
    const RunControlAccess& r = S().memory.RunControl;
    return r.running ? r.running() : (LinkRunState() & 1) != 0;
}
void LinkPauseTargetForAccess() {
    if (S().memory.RunControl.pause) S().memory.RunControl.pause();
}
void LinkResumeTargetAfterAccess() {
    if (S().memory.RunControl.resume) S().memory.RunControl.resume();
}

// Flash sector buffer: no flash area exists.
bool LinkFlashContains(uint32_t) { return false; }
bool LinkFlashReadDirty(uint32_t, int, uint32_t&) { return false; }
bool LinkFlashReadBlockDirty(void*, uint32_t, uint32_t) { return false; }
bool LinkFlashWrite(uint32_t, uint32_t, int) { return false; }
bool LinkFlashWriteBlock(const void*, uint32_t, uint32_t) { return false; }
int LinkFlashResult() { return 0; }
bool LinkTransferCancelled() { return false; }

// Flash area keys: accepted; the areas come with the flash module.
int LinkFlashAreaList() { return 0; }
int LinkFlashAreaWithDevice() { return 0; }
void LinkFlashBuffersStart(int) {}
bool LinkFlashSendAreaTable() { return true; }
void LinkFlashDropAreas() {}

// System-call service, trace reader and code area.
void LinkCloseTargetFiles() { CloseHostFiles(); }
void LinkTraceHistoryRebuild() {}
void LinkCodeViewToPc(int reinit) {
    S().disasm.CodeViewAddress = LinkProgramCounter();
    if (!reinit) return;
    // The program is forgotten: stepping goes by instructions again.
    S().loader.SourceLevel = 0;
    LinkShowCodeAt(LinkProgramCounter());
}
void LinkShowPcSource() { LinkRefreshCodeArea(); }

// Option engine and dialogs.
bool LinkRegisterDialog(std::string_view, int) { return false; }

}  // namespace orv
