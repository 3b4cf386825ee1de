/*
 * Lets window code call the definition reader, the store, the value scanner and the ports without
 * an engine abort reaching it. Calls go through IoRunGuarded: Guarded turns an abort into a
 * fallback value, while PortGuarded also counts a raised error flag or a skipped call as failure.
 * The register functions at the end work on the window's own copy of one node, held in
 * IOAccessState, so SetSelectedIONode has to fill that copy before a read or write means anything.
 */
#include "ioview/io_access.h"

#include <algorithm>

#include "ioview/io_core.h"
#include "ioview/io_reader.h"
#include "ioview/io_state.h"
#include "ioview/io_store.h"

namespace orv {

namespace {

// The window reads texts through buffers of 200 bytes and value texts
// through one of 100.
constexpr size_t kOutTextMax = 199;
constexpr size_t kValueTextMax = 99;
constexpr size_t kInTextMax = 199;
constexpr size_t kPaneErrorMax = 128;

IOAccessState& Access() { return IoView().access; }

// Runs op under the guard and gives its result, or fallback after an abort.
template <class R, class F>
R Guarded(R fallback, F&& op) {
    // The fallback is in place before op runs, so an abort leaves it there. An op that merely sets
    // the error flag still returns its own result, since the outcome is not looked at here.
    R result = fallback;
    IoRunGuarded(false, [&] { result = op(); });
    return result;
}

// The port entries: the access is good when it ran and left no error.
bool PortGuarded(const std::function<void()>& op) {
    // With a message pending, op is skipped and Flag is 0 although nothing ran; only Completed
    // tells that apart from success, so both are tested.
    const IoGuardOutcome outcome = IoRunGuarded(true, op);
    return outcome.Completed && outcome.Flag == 0;
}

}  // namespace

uint16_t GuardedIODefLoad() {
    // The node indices of the old file mean nothing in the new one.
    Access().SelectedIndex = 0;
    // Both selections are dropped before the load, so they stay dropped even when it fails or
    // aborts.
    IoView().pane.Selection = kIOSelectNone;
    return Guarded<uint16_t>(0, [] { return IODefLoad(); });
}

uint16_t GuardedIORevealNode(uint32_t index, uint16_t& row) {
    row = 0;
    uint16_t found = 0;
    const uint16_t rows = Guarded<uint16_t>(0, [&] { return IORevealNode(index, found); });
    row = found;
    return rows;
}

uint16_t GuardedIOExpandRow(uint32_t row) {
    return Guarded<uint16_t>(0, [&] { return IOExpandRow(row); });
}

uint16_t GuardedIOCollapseRow(uint32_t row) {
    return Guarded<uint16_t>(0, [&] { return IOCollapseRow(row); });
}

uint16_t GuardedIOVisibleRowCount() {
    return Guarded<uint16_t>(0, [] { return IOVisibleRowCount(); });
}

int GuardedIODefSelectRegister(uint32_t rowOrIndex, bool byIndex) {
    // An abort gives -1, which a caller testing for nonzero takes as a failed selection.
    return Guarded<int>(-1, [&] { return IODefSelectRegister(rowOrIndex, byIndex); });
}

void GuardedIOHelpSeek(uint32_t offset) {
    IoRunGuarded(false, [&] { IOHelpSeek(offset); });
}

int GuardedIOHelpNextLine(std::string& line, size_t size) {
    std::string text;
    // The fallback 1 ends a caller's loop that runs while the result is 0, so an abort cannot make
    // it spin.
    const int last = Guarded<int>(1, [&] { return IOHelpNextLine(text, std::min(size, kOutTextMax)); });
    line = text;
    return last;
}

const IONode* GuardedIORowNode(uint32_t row, uint16_t& index) {
    uint16_t found = 0;
    const IONode* node = Guarded<const IONode*>(nullptr, [&] { return IORowNode(row, found); });
    index = node ? found : 0;
    return node;
}

IONode* GuardedIONodeRecord(uint32_t index) {
    // The guard covers the lookup only; what the caller does through the returned pointer runs
    // outside it. Null after an abort.
    return Guarded<IONode*>(nullptr, [&] { return IONodeRecord(index); });
}

IOField* GuardedIOFieldRecord(uint32_t index) {
    return Guarded<IOField*>(nullptr, [&] { return IOFieldRecord(index); });
}

const IOValue* GuardedIOValueRecord(uint32_t index) {
    return Guarded<const IOValue*>(nullptr, [&] { return IOValueRecord(index); });
}

std::string GuardedIOStringText(IOStringRef ref) {
    // The text is copied while still inside the guard, so the caller holds a string of its own and
    // not a view of the pool.
    return Guarded<std::string>({}, [&] { return std::string(Cp932Prefix(IOStringText(ref), kOutTextMax)); });
}

uint16_t GuardedIODefErrorState(uint16_t& value, uint32_t& line) {
    uint16_t v = 0;
    uint32_t l = 0;
    const uint16_t code = Guarded<uint16_t>(0, [&] { return IODefErrorState(v, l); });
    value = v;
    line = l;
    return code;
}

std::string GuardedIODefErrorMessage() {
    return Guarded<std::string>({}, [] { return std::string(Cp932Prefix(IODefErrorMessage(), kPaneErrorMax)); });
}

int IOEvalText(std::string_view text, uint32_t& value, int radix) {
    const std::string own(Cp932Prefix(text, kValueTextMax));
    uint32_t v = 0;
    const int result = Guarded<int>(1, [&] { return IoScanValueText(own, radix, v); });
    // On an error the caller's value keeps what it had before.
    if (result == 0) value = v;
    return result;
}

int IOTextItemGet(uint16_t, std::string& text) {
    text = Access().TextItem;
    return 0;
}

int IOTextItemSet(uint16_t, std::string_view text) {
    const std::string_view own = Cp932Prefix(text, kInTextMax);
    // The item number is ignored, as there is one shared text. Typing "ABCDEFGHIJ" stores
    // "ABCDEFGH", or a byte less where the cut would split a two-byte character.
    Access().TextItem.assign(Cp932Prefix(own, kIOTextItemMax));
    return 0;
}

bool IOPortReadSized(uint32_t address, uint16_t size, uint32_t& value) {
    uint32_t v = 0;
    const bool ok = PortGuarded([&] { v = IoPortRead(address, size); });
    // The port call may have delivered something before the error flag was raised; that is
    // discarded for 0.
    value = ok ? v : 0;
    return ok;
}

bool IOPortWriteSized(uint32_t address, uint32_t value, uint16_t size) {
    return PortGuarded([&] { IoPortWrite(address, value, size); });
}

IONode& SelectedIONode() { return Access().SelectedNode; }

uint16_t SelectedIONodeIndex() { return Access().SelectedIndex; }

void SetSelectedIONode(uint16_t index, const IONode& node) {
    Access().SelectedNode = node;
    Access().SelectedIndex = index;
}

bool IORegisterRead() {
    IONode& n = SelectedIONode();
    // Success here means nothing went wrong, not that the value is fresh: the target, the value
    // and the flags are untouched.
    if (n.Flags & kIONodeNoAutoRead) return true;
    const uint32_t address = (n.Flags & kIONodeSecondAddress) ? n.SecondAddress : n.Address;
    uint32_t value = 0;
    if (!IOPortReadSized(address, n.Size, value)) {
        // Unknown, not 0: the pane shows '?' until a read succeeds.
        n.Flags |= kIONodeNotRead;
        return false;
    }
    n.Value = value;
    return true;
}

bool IORegisterForceRead() {
    IONode& n = SelectedIONode();
    const uint16_t kept = n.Flags;
    // The flag is lifted only for this call, since IORegisterRead would otherwise return early.
    // The final flags are built from the saved ones, so the register remains excluded from
    // automatic reads.
    n.Flags = static_cast<uint16_t>(n.Flags & ~kIONodeNoAutoRead);
    const bool ok = IORegisterRead();
    n.Flags = static_cast<uint16_t>(ok ? (kept & ~kIONodeNotRead) : (kept | kIONodeNotRead));
    return ok;
}

bool IORegisterWrite() {
    IONode& n = SelectedIONode();
    if (!IOPortWriteSized(n.Address, n.Value, n.Size)) return false;
    // Reached only if the first write worked; a failure at the second address leaves the first
    // already written.
    if (n.Flags & kIONodeSecondAddress) return IOPortWriteSized(n.SecondAddress, n.Value, n.Size);
    uint32_t value = 0;
    if (IOPortReadSized(n.Address, n.Size, value)) {
        n.Value = value;
        n.Flags = static_cast<uint16_t>(n.Flags & ~kIONodeNotRead);
    } else {
        n.Flags |= kIONodeNotRead;
    }
    // The write itself succeeded, so a failed read-back shows up in the node's flags and not in
    // the result.
    return true;
}

}  // namespace orv
