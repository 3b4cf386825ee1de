// The task-debug plug-in as a shared library "libtipdbg.so" loaded by its
// full path in the debugger's own folder (never through the library search,
// which would take a copy planted in the project folder): its four entry
// points, its start with the debugger's service table, its notifications
// and its end.
#pragma once

#include <cstdint>
#include <string>

#include "engine/host/api/tip_plugin.h"
#include "views/frame/window_services.h"

namespace orv::ui {

inline constexpr const char* kPluginFileName = "libtipdbg.so";
// What TipGetImpLvl's accessor answers while no plug-in is loaded.
inline constexpr int32_t kNoPluginLevel = 256;

class SharedLibraryPlugin : public PluginService {
public:
    // path: the library's full path; services: the table TipInit gets.
    SharedLibraryPlugin(std::string path, const TipService* services);
    ~SharedLibraryPlugin() override;

    int Load() override;
    void Unload() override;
    int NotifyStatus(int status) override;
    int32_t ImplementationLevel(int32_t a, int32_t b, int32_t c) const;
    bool Loaded() const { return initialised_; }

private:
    void Forget();

    std::string path_;
    const TipService* services_;
    void* handle_ = nullptr;
    TipInitFn init_ = nullptr;
    TipExitFn exit_ = nullptr;
    TipGetImpLvlFn level_ = nullptr;
    TipNtcStsChgFn notify_ = nullptr;
    bool initialised_ = false;
};

}  // namespace orv::ui
