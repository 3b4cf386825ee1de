# Start-up code and the host service hook of the demo firmware.
	.text
__start:
	movhi	hi(__stack_top), r0, sp
	movea	lo(__stack_top), sp, sp
	jal	_main
__exit:
	br	__exit

# host_puts(text): service 2 (puts) through the debugger's hook.
_host_puts:
	mov	0xFE02, r1
	mov	r6, r2
	jr	_morva_syscall

# The debugger stops at this entry and serves the call; it must begin
# with a nop.
_morva_syscall:
	nop
	jmp	[lp]
