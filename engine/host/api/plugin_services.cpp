// Every service checks the running target through the probe layer's own
// flag, reaches target memory only under the engine's error trap, and hands
// whatever changes the debugger's state to the engine as a plug-in request.
#include "engine/host/api/plugin_services.h"

#include <array>
#include <cstring>
#include <string>

#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_state.h"
#include "target/registers/register_state.h"
#include "target/registers/register_table.h"

namespace orv {

namespace {

constexpr int kMaxPumps = 1000;
constexpr uint32_t kRequestRunning = 255;
// Service 5 and 6: 41 is the 32nd word of the system-register block.
constexpr int kLastRegisterNumber = 41;
constexpr int kSystemBlockWord31 = 33 + 31;

PluginHooks& Hooks() { return S().plugin; }

bool Running() { return Probe().PluginTargetRunning != 0; }

template <class T>
T* Out(uintptr_t p) {
    return reinterpret_cast<T*>(p);
}

// Brackets one service: services called from inside another call never pump.
struct ServiceScope {
    bool mayPump;
    ServiceScope() : mayPump(Hooks().depth == 0) { ++Hooks().depth; }
    ~ServiceScope() { --Hooks().depth; }
};

// Leaves a request for the engine and, where allowed, gives it heartbeats
// until it has been carried out. A request already pending is never
// overwritten.
// True when another request than kind waits: a service answers 1026 then.
// 255 marks a request being carried out: a new one may be left meanwhile
// (a Stop during a plug-in's Go is taken by the run's own key poll).
bool OtherRequestPending(int kind) {
    const uint32_t pending = Input().PluginRequestKind;
    return pending != 0 && pending != kRequestRunning && pending != static_cast<uint32_t>(kind);
}

// A Go is carried out once its run has started: the run lasts until the
// target stops, and pumping through it would hold the plug-in's caller (and
// with it every window) for the whole pump budget. The run's own poll takes
// whatever the plug-in asks meanwhile (a Stop).
bool RequestOutstanding() {
    const uint32_t kind = Input().PluginRequestKind;
    return kind != 0 && !(kind == kRequestRunning && Running());
}

int32_t Request(const ServiceScope& scope, int kind, uint32_t arg, const std::string& name = {}) {
    InputState& in = Input();
    if (OtherRequestPending(kind)) return TIP_TARGET_RUNNING;
    in.PluginRequestArg = arg;
    in.PluginRequestName = name;
    in.PluginRequestKind = static_cast<uint32_t>(kind);
    if (scope.mayPump && Hooks().pumpOnce && !OnInterpreterStack())
        for (int i = 0; i < kMaxPumps && RequestOutstanding(); ++i) Hooks().pumpOnce();
    // A request the engine has not taken yet stays for its next poll.
    return TIP_OK;
}

// Runs access under the engine's error trap; false when it reported an error.
template <class F>
bool Trapped(F&& access) {
    const uint16_t savedFlag = ErrorFlag();
    ErrorFlag() = 0;
    const bool completed = RunUnderErrorTrap(std::forward<F>(access));
    const bool failed = !completed || ErrorFlag() != 0 || PendingMessage() != 0;
    ErrorFlag() = savedFlag;
    return !failed;
}

uint32_t* RegisterPlace(int number) {
    if (number >= 0 && number <= 40) return &RegisterValue(number);
    if (number == kLastRegisterNumber) return &Registers().RegisterBlock[kSystemBlockWord31];
    return nullptr;
}

const GlobalSymbol* SymbolAtOrBelow(uint32_t address) {
    const uint32_t position = SymbolByAddress(address);
    return position == 0 ? nullptr : &SortedGlobalAt(position - 1);
}

int32_t Nothing(uintptr_t, uintptr_t, uintptr_t, uintptr_t) { return TIP_OK; }
int32_t NotSupported(uintptr_t, uintptr_t, uintptr_t, uintptr_t) { return TIP_NOT_SUPPORTED; }

int32_t Connected(uintptr_t, uintptr_t, uintptr_t out, uintptr_t) {
    if (auto* p = Out<int32_t>(out)) *p = 1;
    return TIP_OK;
}

int32_t ReadMemory(uintptr_t address, uintptr_t length, uintptr_t count, uintptr_t buffer) {
    ServiceScope scope;
    if (Running()) return TIP_TARGET_RUNNING;
    auto* n = Out<uint16_t>(count);
    if (n) *n = 0;
    const uint32_t size = static_cast<uint16_t>(length);
    const bool ok = Trapped([&] { ReadTargetBlock(Out<uint8_t>(buffer), static_cast<uint32_t>(address), size); });
    if (!ok) return TIP_READ_FAILED;
    if (n) *n = static_cast<uint16_t>(size);
    return TIP_OK;
}

int32_t WriteMemory(uintptr_t address, uintptr_t length, uintptr_t buffer, uintptr_t count) {
    ServiceScope scope;
    if (Running() || OtherRequestPending(9)) return TIP_TARGET_RUNNING;
    auto* n = Out<uint16_t>(count);
    if (n) *n = 0;
    const uint32_t size = static_cast<uint16_t>(length);
    const bool ok =
        Trapped([&] { WriteTargetBlock(Out<const uint8_t>(buffer), static_cast<uint32_t>(address), size); });
    if (!ok) return TIP_WRITE_FAILED;
    if (n) *n = static_cast<uint16_t>(size);
    Request(scope, 9, 0);
    return TIP_OK;
}

int32_t ReadRegister(uintptr_t number, uintptr_t value, uintptr_t, uintptr_t) {
    ServiceScope scope;
    if (Running()) return TIP_TARGET_RUNNING;
    uint32_t* place = RegisterPlace(static_cast<int>(number));
    if (place == nullptr) return TIP_NO_REGISTER;
    uint32_t v = 0;
    if (!Trapped([&] { v = *place; })) return TIP_REGISTER_READ_FAILED;
    if (auto* p = Out<uint32_t>(value)) *p = v;
    return TIP_OK;
}

int32_t WriteRegister(uintptr_t number, uintptr_t value, uintptr_t, uintptr_t) {
    ServiceScope scope;
    if (Running()) return TIP_TARGET_RUNNING;
    const int n = static_cast<int>(number);
    uint32_t* place = RegisterPlace(n);
    if (place == nullptr) return TIP_NO_REGISTER;
    if (OtherRequestPending(n == kPcIndex ? 10 : 9)) return TIP_TARGET_RUNNING;
    if (n <= kPcIndex) {
        *place = static_cast<uint32_t>(value);
    } else if (!Trapped([&] { *place = static_cast<uint32_t>(value); })) {
        return TIP_REGISTER_WRITE_FAILED;
    }
    Request(scope, n == kPcIndex ? 10 : 9, 0);
    return TIP_OK;
}

int32_t SymbolAddress(uintptr_t name, uintptr_t address, uintptr_t, uintptr_t) {
    ServiceScope scope;
    const char* text = Out<const char>(name);
    uint32_t a = 0;
    if (text == nullptr || SymbolValue(text, a) == 0) return TIP_NOT_FOUND;
    if (auto* p = Out<uint32_t>(address)) *p = a;
    return TIP_OK;
}

int32_t AddressSymbol(uintptr_t address, uintptr_t name, uintptr_t offset, uintptr_t) {
    ServiceScope scope;
    const GlobalSymbol* g = SymbolAtOrBelow(static_cast<uint32_t>(address));
    if (g == nullptr) return TIP_NOT_FOUND;
    Hooks().nameText = GlobalName(*g);
    if (auto* p = Out<const char*>(name)) *p = Hooks().nameText.c_str();
    if (auto* p = Out<int32_t>(offset)) *p = static_cast<int32_t>(static_cast<uint32_t>(address) - g->Address);
    return TIP_OK;
}

int32_t TargetState(uintptr_t flag, uintptr_t, uintptr_t, uintptr_t) {
    if (auto* p = Out<uint16_t>(flag)) *p = Running() ? 1 : 0;
    return TIP_OK;
}

int32_t ShowSource(uintptr_t address, uintptr_t, uintptr_t, uintptr_t) {
    ServiceScope scope;
    uint32_t line = 0;
    const std::optional<std::string> file = SourcePositionOf(static_cast<uint32_t>(address), line);
    if (!file) return TIP_NO_SOURCE;
    return Request(scope, 1, line, *file);
}

int32_t RequestWhileStopped(int kind, uintptr_t arg) {
    ServiceScope scope;
    if (Running()) return TIP_TARGET_RUNNING;
    return Request(scope, kind, static_cast<uint32_t>(arg));
}

int32_t SourcePosition(uintptr_t address, uintptr_t file, uintptr_t function, uintptr_t line) {
    ServiceScope scope;
    const uint32_t a = static_cast<uint32_t>(address);
    uint32_t l = 0;
    const std::optional<std::string> name = LineOfAddress(a, l);
    if (!name) return TIP_NOT_FOUND;
    Hooks().fileText = *name;
    Hooks().functionText.clear();
    if (const GlobalSymbol* g = SymbolAtOrBelow(a)) {
        const std::string symbol = GlobalName(*g);
        if (!symbol.empty() && symbol[0] == '_') Hooks().functionText = symbol.substr(1);
    }
    if (auto* p = Out<const char*>(file)) *p = Hooks().fileText.c_str();
    if (auto* p = Out<const char*>(function)) *p = Hooks().functionText.c_str();
    if (auto* p = Out<uint16_t>(line)) *p = static_cast<uint16_t>(l);
    return TIP_OK;
}

int32_t Stop(uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
    ServiceScope scope;
    return Request(scope, 6, 0);
}

int32_t Zero(uintptr_t value, uintptr_t, uintptr_t, uintptr_t) {
    if (auto* p = Out<uint16_t>(value)) *p = 0;
    return TIP_OK;
}

std::array<TipService, TIP_SERVICE_COUNT> BuildTable() {
    std::array<TipService, TIP_SERVICE_COUNT> t{};
    t.fill(&NotSupported);
    t[0] = t[1] = t[21] = &Nothing;
    t[2] = &Connected;
    t[3] = &ReadMemory;
    t[4] = &WriteMemory;
    t[5] = &ReadRegister;
    t[6] = &WriteRegister;
    t[7] = &SymbolAddress;
    t[8] = &AddressSymbol;
    t[9] = &TargetState;
    t[10] = &ShowSource;
    t[11] = [](uintptr_t a, uintptr_t, uintptr_t, uintptr_t) { return RequestWhileStopped(2, a); };
    t[12] = [](uintptr_t a, uintptr_t, uintptr_t, uintptr_t) { return RequestWhileStopped(3, a); };
    t[13] = &SourcePosition;
    t[14] = [](uintptr_t, uintptr_t, uintptr_t, uintptr_t) { return RequestWhileStopped(4, 0); };
    t[15] = [](uintptr_t, uintptr_t, uintptr_t, uintptr_t) { return RequestWhileStopped(5, 0); };
    t[16] = &Stop;
    t[18] = &Zero;
    t[19] = [](uintptr_t a, uintptr_t, uintptr_t, uintptr_t) { return RequestWhileStopped(7, a); };
    t[20] = [](uintptr_t a, uintptr_t, uintptr_t, uintptr_t) { return RequestWhileStopped(8, a); };
    return t;
}

}  // namespace

const TipService* PluginServiceTable() {
    static const std::array<TipService, TIP_SERVICE_COUNT> table = BuildTable();
    return table.data();
}

void InstallPluginNotifier(std::function<void(int status)> notify) {
    Hooks().notify = [notify = std::move(notify)](int status) {
        if (Hooks().notifying) return;
        struct Notifying {
            Notifying() { Hooks().notifying = true; }
            ~Notifying() { Hooks().notifying = false; }
        } once;
        RunOnGuiStack([&] {
            PluginCallScope scope;
            notify(status);
        });
    };
}

void InstallPluginPump(std::function<void()> pumpOnce) { Hooks().pumpOnce = std::move(pumpOnce); }

PluginCallScope::PluginCallScope() { ++Hooks().depth; }
PluginCallScope::~PluginCallScope() { --Hooks().depth; }

void SetLoadedPluginFile(const std::string& path) { Hooks().loadedFile = path; }

int PendingPluginRequest() { return static_cast<int>(Input().PluginRequestKind); }

}  // namespace orv
