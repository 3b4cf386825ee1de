/* A task-debug plug-in for the loader's tests: its answers are set by the
   test through the exported variables. */
#include <stdint.h>

int32_t tip_init_result = 0;
int32_t tip_init_calls = 0;
int32_t tip_exit_calls = 0;
int32_t tip_first_service_answer = 0;

typedef int32_t (*service_fn)(uintptr_t, uintptr_t, uintptr_t, uintptr_t);

int32_t TipInit(void* instance, int32_t zero, const service_fn* services) {
    (void)instance;
    (void)zero;
    ++tip_init_calls;
    tip_first_service_answer = services[0](0, 0, 0, 0);
    return tip_init_result;
}
int32_t TipExit(void) { return ++tip_exit_calls; }
int32_t TipGetImpLvl(int32_t a, int32_t b, int32_t c) { return a + b + c; }
int32_t TipNtcStsChg(int16_t status) { return status; }
