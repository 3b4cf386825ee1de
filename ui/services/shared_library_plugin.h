// The task-debug plug-in as a shared library found by the system's library
// search ("libtipdbg.so"): its four entry points, its start with the
// debugger's service table and its end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "views/frame/window_services.h"

namespace orv::ui {

// Every service takes up to four pointer-wide arguments and gives a status.
using PluginServiceFunction = int32_t (*)(uintptr_t, uintptr_t, uintptr_t, uintptr_t);
inline constexpr int kPluginServiceCount = 43;
using PluginServiceTable = std::array<PluginServiceFunction, kPluginServiceCount>;
// The status of a service the debugger does not offer.
inline constexpr int32_t kPluginNotSupported = 4096;

class SharedLibraryPlugin : public PluginService {
public:
    SharedLibraryPlugin(std::string library, const PluginServiceTable* services);
    ~SharedLibraryPlugin() override;

    int Load() override;
    void Unload() override;
    bool Loaded() const { return initialised_; }

private:
    using InitFn = int32_t (*)(void* instance, int32_t zero, const PluginServiceFunction* services);
    using ExitFn = int32_t (*)();

    void Forget();

    std::string library_;
    const PluginServiceTable* services_;
    void* handle_ = nullptr;
    InitFn init_ = nullptr;
    ExitFn exit_ = nullptr;
    bool initialised_ = false;
};

// The table handed to the plug-in until its services are offered: every
// entry answers "not supported".
const PluginServiceTable& UnsupportedPluginServices();

}  // namespace orv::ui
