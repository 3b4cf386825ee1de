// libFuzzer target for the target configuration file "ZVQV831Q.CFG": any
// bytes, read at the first start or at INIT over the simulated probe, must
// end in a configuration or a refusal, never crash, hang or read outside
// the file; a file read at INIT that holds a bad line leaves the
// configuration in use as it was.
#include <cstdint>
#include <string>

#include "engine/errors.h"
#include "engine/host/host_services.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "fuzz_support.h"
#include "target/memory/memory_state.h"
#include "target/probe/probe_layer.h"
#include "target/target_config.h"

namespace {

// Boxes are counted and answered at once; nothing is shown.
class QuietHost : public orv::HostServices {
public:
    void Beep() override {}
    int MessageBox(std::string_view, std::string_view, unsigned) override {
        ++boxes;
        return orv::MbAnswerOk;
    }
    int boxes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orv::fuzz::EnterOwnFolder("cfg");
    orv::SessionScope session;
    QuietHost quiet;
    orv::SetHostServices(&quiet);
    if (orv::ProbeOpen() != 0) __builtin_trap();
    // The configuration in use before the file is read again, as INIT finds one.
    const char known[] = "MAP 0,0FFFF\r\nINIT_PC 100\r\n";
    orv::fuzz::WriteInput("ZVQV831Q.CFG", reinterpret_cast<const uint8_t*>(known), sizeof known - 1);
    if (orv::ReadTargetConfig(0) != 0) __builtin_trap();
    const auto mapBefore = orv::Memory().MemoryMap;
    const uint16_t wordsBefore = orv::Memory().MapWordCount;
    const uint32_t pcBefore = orv::TargetConfig().InitPcValue;

    if (orv::fuzz::WriteInput("ZVQV831Q.CFG", data, size)) {
        const int reinit = static_cast<int>(size % 2);
        quiet.boxes = 0;
        const int r = orv::ReadTargetConfig(reinit);
        if (reinit && r != 0) __builtin_trap();
        if (orv::Memory().MapWordCount > 40) __builtin_trap();
        if (reinit && quiet.boxes != 0 &&
            (orv::Memory().MemoryMap != mapBefore || orv::Memory().MapWordCount != wordsBefore ||
             orv::TargetConfig().InitPcValue != pcBefore))
            __builtin_trap();
    }
    orv::ProbeShutdown();
    orv::SetHostServices(nullptr);
    return 0;
}
