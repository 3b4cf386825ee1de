/*
 * Opens the plug-in library, fetches its entry points and runs its start and end calls. Load first
 * unloads whatever an earlier Load left; once TipInit has answered 0, initialised_ opens the way
 * for status notices and level queries. Unload undoes the steps in reverse order and also serves
 * the destructor.
 */
#include "ui/services/shared_library_plugin.h"

#include <dlfcn.h>

#include "engine/host/api/plugin_services.h"

namespace orv::ui {

SharedLibraryPlugin::SharedLibraryPlugin(std::string path, const TipService* services)
    : path_(std::move(path)), services_(services) {}

SharedLibraryPlugin::~SharedLibraryPlugin() { Unload(); }

void SharedLibraryPlugin::Forget() {
    init_ = nullptr;
    exit_ = nullptr;
    level_ = nullptr;
    notify_ = nullptr;
    initialised_ = false;
}

int SharedLibraryPlugin::Load() {
    Unload();
    // Only a full path: a bare name would be searched for.
    if (path_.empty() || path_.front() != '/') return -1;
    // RTLD_NOW makes an unresolved function fail here and not in a later call; RTLD_LOCAL keeps
    // the library's symbols from serving libraries loaded afterwards.
    handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return -1;
    init_ = reinterpret_cast<TipInitFn>(::dlsym(handle_, "TipInit"));
    exit_ = reinterpret_cast<TipExitFn>(::dlsym(handle_, "TipExit"));
    level_ = reinterpret_cast<TipGetImpLvlFn>(::dlsym(handle_, "TipGetImpLvl"));
    notify_ = reinterpret_cast<TipNtcStsChgFn>(::dlsym(handle_, "TipNtcStsChg"));
    if (!init_ || !exit_ || !level_ || !notify_ || services_ == nullptr) {
        // An incomplete library stays loaded; only its entries are dropped.
        Forget();
        return -1;
    }
    int32_t answer = 0;
    {
        PluginCallScope scope;
        answer = init_(nullptr, 0, services_);
    }
    // Any answer but 0 is a refusal: the library is closed without TipExit, since initialised_ was
    // not set.
    if (answer != 0) {
        ::dlclose(handle_);
        handle_ = nullptr;
        Forget();
        return -1;
    }
    initialised_ = true;
    SetLoadedPluginFile(path_);
    InstallPluginNotifier([this](int status) { notify_(static_cast<int16_t>(status)); });
    return 0;
}

void SharedLibraryPlugin::Unload() {
    if (initialised_) {
        // The installed notifier holds this object's address and calls through notify_, so it is
        // replaced before TipExit runs and the library is closed.
        InstallPluginNotifier([](int) {});
        SetLoadedPluginFile("");
        PluginCallScope scope;
        exit_();
    }
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = nullptr;
    Forget();
}

int SharedLibraryPlugin::NotifyStatus(int status) {
    if (!initialised_) return -1;
    PluginCallScope scope;
    return notify_(static_cast<int16_t>(status));
}

int32_t SharedLibraryPlugin::ImplementationLevel(int32_t a, int32_t b, int32_t c) const {
    return initialised_ ? level_(a, b, c) : kNoPluginLevel;
}

}  // namespace orv::ui
