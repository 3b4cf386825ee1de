// The probe library as the debugger reaches it: one table of its functions.
// Normally the table holds the linked library's functions; an error-path
// test binds a scripted fake probe instead.
#pragma once

#include <cstdint>

namespace orv {

struct ProbeApi {
    int32_t (*SetIFNo)(int32_t ifno);
    uint32_t (*Open)(void* open_record);
    int32_t (*Command)(uint32_t h, void* buffer, int32_t kind);
    int32_t (*Reset)(uint32_t h);
    int32_t (*Init)(uint32_t h);
    int32_t (*Close)(uint32_t h);
    void (*GetErrorString)(uint32_t h, int32_t code, char* text, int32_t size);
    int32_t (*ReadMemory)(uint32_t h, const void* address, uint32_t* count, void* buffer);
    int32_t (*WriteMemory)(uint32_t h, const void* address, uint32_t* count, const void* data);
    int32_t (*FillMemory)(uint32_t h, const void* address, uint32_t* count, uint32_t pattern_length,
                          const void* pattern);
    int32_t (*InIo)(uint32_t h, const void* address, uint32_t* count, void* buffer);
    int32_t (*OutIo)(uint32_t h, const void* address, uint32_t* count, const void* data);
    int32_t (*Run)(uint32_t h);
    int32_t (*Step)(uint32_t h);
    int32_t (*Break)(uint32_t h);
    int32_t (*SetBreakpoint)(uint32_t h, const void* spec);
    int32_t (*RemoveBreakPoint)(uint32_t h, const void* spec);
    int32_t (*Info)(uint32_t h, void* run_status);
    int32_t (*GetBreakStatus)(uint32_t h, uint32_t* status);
    int32_t (*GetEnv)(uint32_t h, void* ident, void* env);
    int32_t (*SetEnv)(uint32_t h, const void* env);
    int32_t (*ReadAllReg)(uint32_t h, uint32_t* registers);
    int32_t (*GetReg)(uint32_t h, int32_t number, uint32_t* value);
    int32_t (*SetReg)(uint32_t h, int32_t number, uint32_t value);
    int32_t (*GetReg64)(uint32_t h, int32_t number, void* value8);
    int32_t (*SetReg64)(uint32_t h, int32_t number, uint32_t low, uint32_t high);
    int32_t (*SetTrigPoint)(uint32_t h, const void* trigger);
    int32_t (*SetTraceModeEx)(uint32_t h, const void* mode);
    int32_t (*GetTraceModeEx)(uint32_t h, void* mode);
    int32_t (*Trace)(uint32_t h, int32_t on);
    int32_t (*OpenTraceEx2)(uint32_t h, void* position);
    int32_t (*ReadTraceEx2)(uint32_t h, void* record);
    int32_t (*GetDataEx)(uint32_t h, int32_t code, void* block, uint32_t length);
    int32_t (*SetDataEx)(uint32_t h, int32_t code, const void* block, uint32_t length);
};

// The functions of the linked probe library.
ProbeApi LibraryProbeApi();

// Makes api the table of the current session (tests bind fakes with it).
void BindProbeApi(const ProbeApi& api);

}  // namespace orv
