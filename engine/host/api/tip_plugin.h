/* The task-debug plug-in's interface, for the debugger and for plug-ins
   (C and C++). A plug-in is a shared library "libtipdbg.so" in the
   debugger's own folder exporting the four entry points below. TipInit gets
   the table of TIP_SERVICE_COUNT services; every service takes four
   pointer-wide arguments (unused ones are 0) and gives a status.

   Buffers and results are passed by pointer. A name a service gives back
   points into the debugger's storage and stays valid until the next
   service call.

   A service that asks the debugger to act (show, run, stop, set a
   breakpoint, refresh) leaves a request that the command engine carries
   out at its next input poll. Called from the plug-in's own event handling
   the service waits for it; called inside TipInit or a status notification
   it returns at once and the request runs afterwards. While one request is
   pending another is refused with TIP_TARGET_RUNNING. */
#ifndef ORV_TIP_PLUGIN_H
#define ORV_TIP_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*TipService)(uintptr_t, uintptr_t, uintptr_t, uintptr_t);

#define TIP_SERVICE_COUNT 43

/* Service indexes and their arguments. */
enum TipServiceIndex {
    TIP_NOP0 = 0,
    TIP_NOP1 = 1,
    TIP_CONNECTED = 2,          /* (any, any, int32_t* out 1) */
    TIP_READ_MEMORY = 3,        /* (address, uint16_t length, uint16_t* count, uint8_t* buffer) */
    TIP_WRITE_MEMORY = 4,       /* (address, uint16_t length, const uint8_t* buffer, uint16_t* count) */
    TIP_READ_REGISTER = 5,      /* (number, uint32_t* value): 0-31 R0-R31, 32 PC, 33-40 EIPC..TKCW, 41 */
    TIP_WRITE_REGISTER = 6,     /* (number, value) */
    TIP_SYMBOL_ADDRESS = 7,     /* (const char* name, uint32_t* address) */
    TIP_ADDRESS_SYMBOL = 8,     /* (address, const char** name, int32_t* offset) */
    TIP_TARGET_STATE = 9,       /* (uint16_t* running) */
    TIP_SHOW_SOURCE = 10,       /* (address) */
    TIP_SHOW_CODE = 11,         /* (address) */
    TIP_SHOW_MEMORY = 12,       /* (address) */
    TIP_SOURCE_POSITION = 13,   /* (address, const char** file, const char** function, uint16_t* line) */
    TIP_GO = 14,
    TIP_STEP = 15,
    TIP_STOP = 16,
    TIP_RESERVED17 = 17,
    TIP_ZERO = 18,              /* (uint16_t* value 0) */
    TIP_SET_BREAKPOINT = 19,    /* (address) */
    TIP_CLEAR_BREAKPOINT = 20,  /* (address) */
    TIP_NOP21 = 21
    /* 22-42: not supported */
};

/* Service results. */
enum TipStatus {
    TIP_OK = 0,
    TIP_WRITE_FAILED = 512,
    TIP_READ_FAILED = 513,
    TIP_NO_REGISTER = 768,
    TIP_REGISTER_READ_FAILED = 769,
    TIP_REGISTER_WRITE_FAILED = 770,
    TIP_TARGET_RUNNING = 1026,
    TIP_NO_SOURCE = 1280,
    TIP_NOT_FOUND = 1281,
    TIP_NOT_SUPPORTED = 4096
};

/* Status notifications (TipNtcStsChg). */
enum TipNotification {
    TIP_RUN_STARTED = 4,
    TIP_PROGRAM_LOADED = 80,
    TIP_TARGET_STOPPED = 104
};

/* The entry points a plug-in exports. TipInit answers 0 to stay loaded. */
typedef int32_t (*TipInitFn)(void* instance, int32_t zero, const TipService* services);
typedef int32_t (*TipExitFn)(void);
typedef int32_t (*TipGetImpLvlFn)(int32_t, int32_t, int32_t);
typedef int32_t (*TipNtcStsChgFn)(int16_t status);

#ifdef __cplusplus
}
#endif

#endif
