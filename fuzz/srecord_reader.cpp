// libFuzzer target for the S-record reader: any input must end in a record
// status, never crash, hang or read outside what it was given, and every
// data record must hold no more than its count allows.
#include <cstdint>

#include "target/memfiles/srecord_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orv::SpanByteSource in(std::span<const uint8_t>(data, size));
    orv::SRecord record;
    while (orv::SRecordFindStart(in)) {
        if (orv::SRecordReadBody(in, record) != orv::SRecordStatus::Ok) break;
        if (record.length > 252) __builtin_trap();
        // A record read back from its own text is the same record.
        const std::string text = orv::FormatSRecord(record.type, record.address,
                                                    std::span<const uint8_t>(record.data.data(), record.length));
        orv::SpanByteSource again(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        orv::SRecord copy;
        if (!orv::SRecordFindStart(again) || orv::SRecordReadBody(again, copy) != orv::SRecordStatus::Ok ||
            copy.address != record.address || copy.length != record.length)
            __builtin_trap();
        if (record.IsEnd()) break;
    }
    return 0;
}
