# Start-up code and the host service hook of the demo firmware.
	.text
_start:
	movhi	hi(__stack_top), r0, sp
	movea	lo(__stack_top), sp, sp
	jal	main
_exit:
	br	_exit

# host_puts(text): service 2 (puts) through the debugger's hook.
host_puts:
	mov	0xFE02, r1
	mov	r6, r2
	jr	morva_syscall

# The debugger stops at this entry and serves the call; it must begin
# with a nop.
morva_syscall:
	nop
	jmp	[lp]
