// libFuzzer target for the I/O definition reader with its preprocessor: any
// definition file must load or fail with a reader error, never crash, hang
// or write outside its buffers; and a file that loads must let every
// register be selected and every help text be read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/host/host_env.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "ioview/io_put_format.h"
#include "ioview/io_reader.h"
#include "ioview/io_store.h"

namespace {

const std::string& Folder() {
    static const std::string dir = [] {
        const std::string d = "/tmp/orv-fuzz-io-" + std::to_string(::getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void ReadHelp(uint32_t offset) {
    if (offset == 0) return;
    orv::IOHelpSeek(offset);
    std::string line;
    for (int i = 0; i < 1000 && orv::IOHelpNextLine(line, 199) == 0; ++i) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen((Folder() + "/ZVQV831.IO").c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    orv::SessionScope session;
    orv::SetProgramDirectory(Folder());
    // The CPU code and the I/O base change what the file's conditionals and
    // offsets give; the input's length picks them so its text stays free.
    static const uint16_t cpus[] = {16, 19};
    orv::S().config.CpuCode = cpus[size % 2];
    orv::S().config.IoBaseAddress = (size % 3) * 0x1000;

    const uint16_t rows = orv::IODefLoad();
    uint16_t value = 0;
    uint32_t line = 0;
    const uint16_t error = orv::IODefErrorState(value, line);
    if ((rows == 0) != (error != 0)) __builtin_trap();
    if (error != 0) {
        if (orv::IODefErrorMessage().empty()) __builtin_trap();
        return 0;
    }

    for (uint32_t r = 1; r <= orv::IOVisibleRowCount() && r < 2000; ++r) orv::IOExpandRow(r);
    const uint16_t count = orv::IONodeCount();
    for (uint16_t i = 1; i <= count && i < 500; ++i) {
        const orv::IONode node = *orv::IONodeRecord(i);
        ReadHelp(node.HelpOffset);
        if (node.Flags & orv::kIONodeGroup) continue;
        // The tree pass has checked every field list: the field pass of a
        // loaded file fails only when the store is full.
        if (orv::IODefSelectRegister(i, true) != 0) {
            if (orv::IODefErrorState(value, line) != orv::kIOErrStoreFull) __builtin_trap();
            return 0;
        }
        const uint16_t fields = orv::IOLoadedNode().FieldCount;
        for (uint16_t k = 0; k < fields && k < 200; ++k) {
            const orv::IOField field = *orv::IOFieldRecord(k);
            if (field.PutFormat != 0) orv::IOFormatPut(orv::IOStringText(field.PutFormat), 0x89ABCDEF);
            ReadHelp(field.HelpOffset);
        }
    }
    uint16_t row = 0;
    for (uint16_t i = 1; i <= count && i < 500; ++i) orv::IORevealNode(i, row);
    return 0;
}
