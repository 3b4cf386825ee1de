#include "engine/host/stack_switch.h"

#include <cstdint>

namespace orv {

#if defined(ORVANTE_ASM_SWITCH)

extern "C" {
void orv_stack_switch(void** from, void* to);
void orv_stack_start();
}

// x86-64 System V: rbx, rbp and r12 to r15 are the callee's to keep, and so
// are the control bits of MXCSR and the x87 control word. The saved frame,
// from the saved stack pointer up: MXCSR, x87 control word (4 bytes each),
// r15, r14, r13, r12, rbx, rbp, the address to continue at.
asm(R"(
    .text
    .p2align 4
    .globl orv_stack_switch
    .hidden orv_stack_switch
    .type orv_stack_switch, @function
orv_stack_switch:
    .cfi_startproc
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .cfi_endproc
    .size orv_stack_switch, .-orv_stack_switch

    .p2align 4
    .globl orv_stack_start
    .hidden orv_stack_start
    .type orv_stack_start, @function
orv_stack_start:
    .cfi_startproc
    .cfi_undefined rip
    movq %r13, %rdi
    callq *%r12
    ud2
    .cfi_endproc
    .size orv_stack_start, .-orv_stack_start
)");

void StackContextMake(StackContext& to, char* stack, std::size_t size, void (*entry)(void*), void* arg) {
    auto top = reinterpret_cast<uintptr_t>(stack + size) & ~uintptr_t{15};
    // The continuation address sits 24 below the aligned top, so the entry
    // call is made with the stack aligned to 16 as the convention wants.
    auto* frame = reinterpret_cast<uint64_t*>(top - 24);
    frame[0] = reinterpret_cast<uint64_t>(&orv_stack_start);
    frame[-1] = 0;                                  // rbp: the outermost frame
    frame[-2] = 0;                                  // rbx
    frame[-3] = reinterpret_cast<uint64_t>(entry);  // r12
    frame[-4] = reinterpret_cast<uint64_t>(arg);    // r13
    frame[-5] = 0;                                  // r14
    frame[-6] = 0;                                  // r15
    uint32_t mxcsr = 0;
    uint16_t fpcw = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(fpcw));
    auto* controls = reinterpret_cast<uint32_t*>(&frame[-7]);
    controls[0] = mxcsr;
    controls[1] = fpcw;
    to.sp = &frame[-7];
}

void StackContextSwitch(StackContext& from, StackContext& to) { orv_stack_switch(&from.sp, to.sp); }

#else

namespace {

// makecontext passes only int arguments: the context to start goes over as
// the two halves of its address.
void Start(unsigned high, unsigned low) {
    const auto bits = (static_cast<std::uintptr_t>(high) << 16 << 16) | static_cast<std::uintptr_t>(low);
    StackContext* self = reinterpret_cast<StackContext*>(bits);
    self->entry(self->arg);
}

}  // namespace

void StackContextMake(StackContext& to, char* stack, std::size_t size, void (*entry)(void*), void* arg) {
    getcontext(&to.uc);
    to.uc.uc_stack.ss_sp = stack;
    to.uc.uc_stack.ss_size = size;
    to.uc.uc_link = nullptr;
    to.entry = entry;
    to.arg = arg;
    const auto bits = reinterpret_cast<std::uintptr_t>(&to);
    makecontext(&to.uc, reinterpret_cast<void (*)()>(&Start), 2, static_cast<unsigned>(bits >> 16 >> 16),
                static_cast<unsigned>(bits & 0xFFFFFFFFu));
}

void StackContextSwitch(StackContext& from, StackContext& to) { swapcontext(&from.uc, &to.uc); }

#endif

}  // namespace orv
