// The flash module's place in the core: fills the session's FlashRouting,
// through which target memory, the configuration file, run control and the
// commands reach the flash areas and the sector buffer.
#pragma once

namespace orv {

struct Session;

void InstallFlashModule(Session& session);

}  // namespace orv
