/* A task-debug plug-in for the tests: it records its notifications, calls
   services when the test asks, and can call one service from inside a
   notification. Variants are built without an entry point
   (TIP_WITHOUT_NOTIFY). Its answers are set through the exported
   variables. */
#include <stdint.h>

#include "engine/host/api/tip_plugin.h"

int32_t tip_init_result = 0;
int32_t tip_init_calls = 0;
int32_t tip_exit_calls = 0;
int32_t tip_first_service_answer = -1;
const TipService* tip_services = 0;

/* The notifications in the order they came. */
int32_t tip_notifications[256];
int32_t tip_notification_count = 0;

/* When notification tip_inner_status arrives, service tip_inner_service is
   called with the arguments tip_inner_args (0 unless the test sets them) and
   its result kept. */
int32_t tip_inner_status = 0;
int32_t tip_inner_service = -1;
int32_t tip_inner_result = -1;
uintptr_t tip_inner_args[4];

int32_t TipInit(void* instance, int32_t zero, const TipService* services) {
    (void)instance;
    (void)zero;
    ++tip_init_calls;
    tip_services = services;
    tip_first_service_answer = services[TIP_NOP0](0, 0, 0, 0);
    return tip_init_result;
}

int32_t TipExit(void) { return ++tip_exit_calls; }

int32_t TipGetImpLvl(int32_t a, int32_t b, int32_t c) { return a + b + c; }

#ifndef TIP_WITHOUT_NOTIFY
int32_t TipNtcStsChg(int16_t status) {
    if (tip_notification_count < 256) tip_notifications[tip_notification_count++] = status;
    if (status == tip_inner_status && tip_inner_service >= 0)
        tip_inner_result = tip_services[tip_inner_service](tip_inner_args[0], tip_inner_args[1], tip_inner_args[2],
                                                           tip_inner_args[3]);
    return 0;
}
#endif

/* The plug-in's own call of a service, as from its windows. */
int32_t tip_call(int32_t index, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d) {
    return tip_services[index](a, b, c, d);
}
