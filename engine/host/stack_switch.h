// The bare switch between the host's stack and the engine's: the registers
// the calling convention asks a callee to keep, the stack pointer and the
// floating-point control words, nothing more. Unlike swapcontext it makes no
// system call (the signal mask is the thread's and stays as it is), so a
// pass-count hit that switches a dozen times stays in the microseconds.
//
// On machines without the hand-written switch, or when ORVANTE_UCONTEXT_SWITCH
// is defined, the same interface runs over getcontext/swapcontext.
#pragma once

#include <cstddef>

#if defined(__x86_64__) && !defined(ORVANTE_UCONTEXT_SWITCH)
#define ORVANTE_ASM_SWITCH 1
#else
#include <ucontext.h>
#endif

namespace orv {

// One side's saved place: where its stack pointer was left.
struct StackContext {
#if defined(ORVANTE_ASM_SWITCH)
    void* sp = nullptr;
#else
    ucontext_t uc{};
    void (*entry)(void*) = nullptr;
    void* arg = nullptr;
#endif
};

// Prepares `to` so that the first switch to it calls entry(arg) at the top
// of [stack, stack + size). entry must never return: it leaves by switching
// away for good.
void StackContextMake(StackContext& to, char* stack, std::size_t size, void (*entry)(void* arg), void* arg);

// Saves the running side into `from` and continues `to` where it stopped.
void StackContextSwitch(StackContext& from, StackContext& to);

}  // namespace orv
