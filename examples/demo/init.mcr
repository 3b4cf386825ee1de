* Loads the demo firmware and turns on the host service hook it prints through.
L demo.elf
SYSC morva_syscall
