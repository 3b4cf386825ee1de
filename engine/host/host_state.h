// State of the host layer: open files, the TIME lap base, the memo flag and
// the host services in use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/host/host_services.h"
#include "engine/host/host_paths.h"

namespace orv {

struct HostState {
    HostState() = default;
    ~HostState();   // closes the files still open
    HostState(const HostState&) = delete;
    HostState& operator=(const HostState&) = delete;

    std::vector<int> Files;          // descriptor by handle - kFirstHandle, -1 = free
    std::map<int, Replacement> Replacing;  // handles of FileCreateReplacing not yet committed
    uint32_t LapBase = 0;            // tick at the last TIME restart
    bool LapStarted = false;         // a TIME lap has been started
    uint16_t MemoFileUnavailable = 0;
    HostServices* Services = nullptr;  // null: the plain system services
    HostServices SystemServices;       // the plain ones, used when no host gave its own
    std::string Clipboard;           // the plain services' clipboard
    std::string ProgramDirectory;    // set by the host or a test; empty: the running program's folder
    bool ProbeOpenedByHost = false;  // OpenProbe succeeded and CloseProbe has not run
};

HostState& HostLayer();

}  // namespace orv
