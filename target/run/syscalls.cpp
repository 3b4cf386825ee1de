/*
 * Serves console and file requests of the target program when it stops at the hook address.
 * SystemCallService checks the PC and the mark in r1, handles the console services itself and
 * passes the file services to HostFileCall, with r2 as the address of a parameter block in target
 * memory; results go back into r2. The file services share HostFileTable and OpenFileCount, and
 * the target holds slot numbers plus 3 instead of host descriptors. SetSystemCallEntry has to
 * plant the probe break first, since with an entry of 0 no request is served.
 */
#include "target/run/syscalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/input_poll.h"
#include "engine/errors.h"
#include "engine/host/host_env.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_break_set.h"
#include "target/probe/probe_layer.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"

namespace orv {

namespace {

// The target sees this as -1 in r2. As an argument to Close it asks for all host files to be
// closed.
constexpr uint32_t kFailed = 0xFFFFFFFFu;
constexpr uint32_t kNameLimit = 4095;

// open flags of the parameter block
constexpr uint32_t kOpenAccessMask = 0x3;
constexpr uint32_t kOpenAppend = 0x8;
constexpr uint32_t kOpenCreate = 0x100;
constexpr uint32_t kOpenTruncate = 0x200;
constexpr uint32_t kOpenExclusive = 0x400;

SyscallState& Sys() { return Syscalls(); }

// Parameters are consecutive 4-byte words, so word 2 of a block at 0x1000 is read from 0x1008.
uint32_t BlockWord(uint32_t block, int n) { return TargetRead(block + 4u * static_cast<uint32_t>(n), 4); }

// Reads byte by byte up to the NUL. A name without one is cut after 4095 characters, which bounds
// the number of target reads.
std::string TargetName(uint32_t address) {
    std::string name;
    for (uint32_t i = 0; i < kNameLimit; ++i) {
        const uint8_t c = static_cast<uint8_t>(TargetRead(address + i, 1));
        if (c == 0) break;
        name.push_back(static_cast<char>(c));
    }
    return name;
}

int FreeSlot() {
    for (int i = 0; i < kHostFileSlots; ++i)
        if (Sys().HostFileTable[static_cast<size_t>(i)] < 0) return i;
    return -1;
}

// The host file behind a descriptor the target holds; -1 for anything the
// service did not hand out (the debugger's own files stay out of reach).
int HostFileOf(uint32_t descriptor) {
    // The subtraction is done in 64 bits so that small descriptors go negative instead of
    // wrapping: 1 gives -2 and is refused, 3 gives slot 0, 18 gives slot 15 and 19 is refused.
    const int64_t slot = static_cast<int64_t>(descriptor) - kFirstTargetDescriptor;
    if (slot < 0 || slot >= kHostFileSlots) return -1;
    return Sys().HostFileTable[static_cast<size_t>(slot)];
}

bool HostFileExists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

// A loaded program reaches the user's files through the hook, so every file
// it opens or creates is named on the console, with the folder a relative
// name was taken in.
void NameHostFile(const std::string& name, const char* action, const char* purpose) {
    const std::string path = !name.empty() && name[0] == '/' ? name : GetCurrentDir() + "/" + name;
    ConsolePrintf("\nSYSC: the target program %s %s%s", action, path.c_str(), purpose);
}

// Keeps an opened host file in a slot; the descriptor for the target.
uint32_t KeepFile(int fd, int slot) {
    // A failed open takes no slot and leaves the count alone, so callers can pass the result of
    // open unchecked.
    if (fd < 0) return kFailed;
    Sys().HostFileTable[static_cast<size_t>(slot)] = fd;
    ++Sys().OpenFileCount;
    return static_cast<uint32_t>(slot + kFirstTargetDescriptor);
}

uint32_t Creat(uint32_t block) {
    const int slot = FreeSlot();
    // The slot is looked for before the host file is touched, so a full table cannot leave a file
    // created or emptied that the target has no descriptor for.
    if (slot < 0) return kFailed;
    const std::string name = TargetName(BlockWord(block, 0));
    // This has to be asked before the open, which creates a missing file and would make it look as
    // if it had been there.
    const bool existed = HostFileExists(name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) NameHostFile(name, existed ? "replaced" : "created", "");
    return KeepFile(fd, slot);
}

uint32_t Open(uint32_t block) {
    const int slot = FreeSlot();
    if (slot < 0) return kFailed;
    const std::string name = TargetName(BlockWord(block, 0));
    const uint32_t flags = BlockWord(block, 1);
    const bool write = (flags & kOpenAccessMask) != 0;
    // Either access bit gives reading and writing. Flags 0x301, for example, become O_RDWR with
    // O_CREAT and O_TRUNC, while 0x200 alone opens for reading and leaves the contents as they
    // are.
    int mode = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    if (flags & kOpenCreate) {
        // An exclusive create fails on an existing file, so there is nothing to truncate and that
        // flag is not looked at.
        if (flags & kOpenExclusive) mode |= O_CREAT | O_EXCL;
        else mode |= O_CREAT | ((flags & kOpenTruncate) && write ? O_TRUNC : 0);
    } else if ((flags & kOpenTruncate) && write) {
        mode |= O_TRUNC;
    }
    const bool existed = HostFileExists(name);
    const int fd = ::open(name.c_str(), mode, 0666);
    if (fd < 0) return kFailed;
    const bool append = (flags & kOpenAppend) && write;
    if (append) ::lseek(fd, 0, SEEK_END);
    if (!existed) NameHostFile(name, "created", "");
    else if (mode & O_TRUNC) NameHostFile(name, "replaced", "");
    else NameHostFile(name, "opened", append ? " for appending" : write ? " for reading and writing" : " for reading");
    return KeepFile(fd, slot);
}

uint32_t Close(uint32_t block) {
    const uint32_t descriptor = BlockWord(block, 0);
    if (descriptor == kFailed) {
        CloseHostFiles();
        return 0;
    }
    const int fd = HostFileOf(descriptor);
    if (fd < 0) return 0;
    // HostFileOf accepted the descriptor, so the index is within the table. The slot is freed
    // before the close, and can be used again even when the close reports an error and the target
    // gets 0.
    Sys().HostFileTable[descriptor - kFirstTargetDescriptor] = -1;
    --Sys().OpenFileCount;
    return ::close(fd) == 0 ? 1 : 0;
}

// Moves at most the count still wanted per piece, so the target's buffer
// is never written past its end.
uint32_t Read(uint32_t block) {
    const int fd = HostFileOf(BlockWord(block, 0));
    uint32_t address = BlockWord(block, 1);
    const uint32_t count = BlockWord(block, 2);
    if (fd < 0) return kFailed;
    if (count == 0) return 0;
    std::vector<uint8_t>& buffer = Sys().TransferBuffer;
    uint32_t total = 0;
    while (total < count) {
        // A count of 10000 is asked for in pieces of 4096, 4096 and 1808. A short read moves
        // address and total by the bytes received, and the end of the file ends the loop with the
        // total so far.
        const uint32_t piece = std::min<uint32_t>(count - total, kHostTransferSize);
        const ssize_t n = ::read(fd, buffer.data(), piece);
        if (n < 0) return kFailed;
        if (n == 0) break;
        TargetWriteBlock(buffer.data(), address, static_cast<uint32_t>(n));
        address += static_cast<uint32_t>(n);
        total += static_cast<uint32_t>(n);
    }
    return total;
}

uint32_t Write(uint32_t block) {
    const int fd = HostFileOf(BlockWord(block, 0));
    uint32_t address = BlockWord(block, 1);
    const uint32_t count = BlockWord(block, 2);
    if (fd < 0) return kFailed;
    std::vector<uint8_t>& buffer = Sys().TransferBuffer;
    uint32_t total = 0;
    while (total < count) {
        const uint32_t piece = std::min<uint32_t>(count - total, kHostTransferSize);
        TargetReadBlock(buffer.data(), address, piece);
        const ssize_t n = ::write(fd, buffer.data(), piece);
        if (n < 0) return kFailed;
        if (n == 0) break;
        // After a short write the next round reads the unwritten rest from target memory again,
        // starting at the first byte the host did not take.
        address += static_cast<uint32_t>(n);
        total += static_cast<uint32_t>(n);
    }
    return total;
}

uint32_t Lseek(uint32_t block) {
    const int fd = HostFileOf(BlockWord(block, 0));
    // The offset is signed so that a target can seek backwards: 0xFFFFFFF0 moves by -16.
    const int32_t offset = static_cast<int32_t>(BlockWord(block, 1));
    const uint32_t origin = BlockWord(block, 2);
    if (fd < 0 || origin > 2) return kFailed;
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    const off_t at = ::lseek(fd, offset, whence);
    // A position above 0x7FFFFFFF would be negative when the target reads r2 as a signed number,
    // so it is given as a failure.
    if (at < 0 || at > 0x7FFFFFFF) return kFailed;
    return static_cast<uint32_t>(at);
}

void Puts(uint32_t address) {
    for (uint32_t i = 0; i < kPutsLimit; ++i) {
        const uint8_t c = ProbeReadByte(address + i);
        if (c == 0) return;
        ConsolePutChar(c);
        // The line feed is added for the console and does not count towards kPutsLimit.
        if (c == '\r') ConsolePutChar('\n');
    }
}

uint32_t Getchar() {
    InputState& in = Input();
    if (!KeyPollThrottled()) return 0;
    // A key without a character is given by its code in the high byte, so code 0x48 becomes
    // 0x4800. With no key waiting the call gives 0 at once and the target has to ask again.
    const uint32_t key = in.KeyChar ? in.KeyChar : static_cast<uint32_t>(in.KeyCode) << 8;
    if (in.KeyChar == 27) {
        // The Esc stays for the run loop, which stops the run.
        Run().EscPending = 1;
    } else {
        in.KeyChar = 0;
        in.KeyCode = 0;
        in.PollLastResult = 0;
    }
    return key & 0xFFFF;
}

}  // namespace

SyscallState& Syscalls() { return S().syscalls; }

int32_t SetSystemCallEntry(uint32_t address) {
    SyscallState& s = Sys();
    if (address == s.SystemCallEntry) return 0;
    if (s.SystemCallEntry != 0) ProbeBreakRelease(s.SystemCallEntry, BreakOwner::Hook);
    // The old break is released and the entry cleared before the new one is planted, so a refused
    // address leaves the hook off rather than pointing at a released break.
    s.SystemCallEntry = 0;
    if (address == 0) return 0;
    const int32_t rc = ProbeBreakAcquire(address, BreakOwner::Hook);
    if (rc == 0) s.SystemCallEntry = address;
    return rc;
}

void SyscCommand() {
    if (Run().RunState & kRunRunning) {
        ReportError(msg::kNotWhileTargetRuns);
        return;
    }
    SyscallState& s = Sys();
    SkipBlanks();
    if (*Interp().ScanPointer == 0) {
        ConsolePrintf("\nSYSTEM CALL = %s", s.SystemCallEntry ? "ON" : "OFF");
        if (s.SystemCallEntry) ConsolePrintf(" Entry Point=%08lx", s.SystemCallEntry);
        return;
    }
    if (MatchKeyword("OFF") == 0) {
        SetSystemCallEntry(0);
        Run().RunMode = kModeNone;
        return;
    }
    ErrorFlag() = 0;
    const uint32_t address = ScanAddress();
    // The error flag is tested first, so memory is not read at an address that failed to scan. The
    // halfword test then keeps the hook off code that does not begin like a hook function.
    if (ErrorFlag() || ReadTargetHalf(address) != kSyscallEntryHalf) {
        ReportError(msg::kBadAddress);
        return;
    }
    SetSystemCallEntry(address);
}

int SystemCallService() {
    const SyscallState& s = Sys();
    if (s.SystemCallEntry == 0) return 0;
    const uint32_t r1 = RegisterValue(1);
    // With r1 = 0xFE05 the mark matches and the service is 5, close; bits 16 to 31 are ignored. A
    // wrong mark or another PC means an ordinary stop, which the caller goes on to handle.
    if (((r1 >> 8) & 0xFF) != kSyscallMark || ProgramCounter() != s.SystemCallEntry) return 0;
    // A reference into the register values, so assigning to r2 below is what hands the result to
    // the target. Putchar, puts and unknown services leave it unchanged.
    uint32_t& r2 = RegisterValue(2);
    switch (r1 & 0xFF) {
    case SysPutchar: ConsolePutChar(static_cast<uint8_t>(r2 & 0xFF)); break;
    case SysGetchar: r2 = Getchar(); break;
    case SysPuts: Puts(r2); break;
    case SysCreat:
    case SysOpen:
    case SysClose:
    case SysRead:
    case SysWrite:
    case SysLseek: r2 = HostFileCall(static_cast<int>(r1 & 0xFF), r2); break;
    default: break;
    }
    if (EnabledBreakpointAt(s.SystemCallEntry)) {
        // The user's own breakpoint on the hook stops the program after the
        // service.
        ProbeBreakQuiet();
        return 0;
    }
    // A single step ends here even though the call was served; in the other modes the run goes on.
    return Run().RunMode == kModeStep ? 0 : 1;
}

uint32_t HostFileCall(int service, uint32_t blockAddress) {
    switch (service) {
    case SysCreat: return Creat(blockAddress);
    case SysOpen: return Open(blockAddress);
    case SysClose: return Close(blockAddress);
    case SysRead: return Read(blockAddress);
    case SysWrite: return Write(blockAddress);
    case SysLseek: return Lseek(blockAddress);
    default: return kFailed;
    }
}

void CloseHostFiles() {
    SyscallState& s = Sys();
    for (int& fd : s.HostFileTable) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    s.OpenFileCount = 0;
}

}  // namespace orv
