#include "ui/services/shared_library_plugin.h"

#include <dlfcn.h>

namespace orv::ui {

namespace {

int32_t NotSupported(uintptr_t, uintptr_t, uintptr_t, uintptr_t) { return kPluginNotSupported; }

}  // namespace

const PluginServiceTable& UnsupportedPluginServices() {
    static const PluginServiceTable table = [] {
        PluginServiceTable t{};
        t.fill(&NotSupported);
        return t;
    }();
    return table;
}

SharedLibraryPlugin::SharedLibraryPlugin(std::string library, const PluginServiceTable* services)
    : library_(std::move(library)), services_(services) {}

SharedLibraryPlugin::~SharedLibraryPlugin() { Unload(); }

void SharedLibraryPlugin::Forget() {
    init_ = nullptr;
    exit_ = nullptr;
    initialised_ = false;
}

int SharedLibraryPlugin::Load() {
    Unload();
    handle_ = ::dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return -1;
    init_ = reinterpret_cast<InitFn>(::dlsym(handle_, "TipInit"));
    exit_ = reinterpret_cast<ExitFn>(::dlsym(handle_, "TipExit"));
    const bool complete = init_ && exit_ && ::dlsym(handle_, "TipGetImpLvl") && ::dlsym(handle_, "TipNtcStsChg");
    if (!complete || services_ == nullptr) {
        // An incomplete library stays loaded; only its entries are dropped.
        Forget();
        return -1;
    }
    if (init_(nullptr, 0, services_->data()) != 0) {
        ::dlclose(handle_);
        handle_ = nullptr;
        Forget();
        return -1;
    }
    initialised_ = true;
    return 0;
}

void SharedLibraryPlugin::Unload() {
    if (initialised_) exit_();
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = nullptr;
    Forget();
}

}  // namespace orv::ui
