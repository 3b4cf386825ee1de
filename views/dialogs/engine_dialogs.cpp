/*
 * Builds the request text from a dialog's fields, runs it as a trapped request and turns the
 * result, 0 for success, into closing or staying open. Where the engine hands back numbers, they
 * come in the shared request words. Those are saved before the call, read after it and then
 * restored, so that a request already using them is not disturbed.
 */
#include "views/dialogs/engine_dialogs.h"

#include "engine/host/api/engine_verbs.h"
#include "engine/host/trapped_request.h"
#include "resources/string_names.h"
#include "views/dialogs/dialog_fields.h"

namespace orv {

// Address "main", count "1" and no command give "main,1". The last cut covers the joined text, so
// an overlong one loses its end, the command first.
std::string BreakpointText(std::string_view address, std::string_view count, std::string_view command) {
    std::string text(address);
    text += ',';
    text += FieldText(count);
    const std::string cmd = FieldText(command, kBreakCommandLimit);
    if (!cmd.empty()) text += ',' + cmd;
    return FieldText(text, kBreakpointTextLimit);
}

int CodeLineModel::Caption() const { return source ? str::kLineNumberCaption : str::kAddressCaption; }
int CodeLineModel::Label() const { return source ? str::kMenuLine : str::kMenuAddressShort; }

DialogEnd CodeLineModel::Ok() {
    const std::string t = FieldText(text);
    if (t.empty()) return DialogEnd::StayOpen;
    return RunTrappedRequest(t, TrappedGoTo) == 0 ? DialogEnd::Close : DialogEnd::StayOpen;
}

BreakpointModel::BreakpointModel() {
    address.store = kBreakpointHistory;
    address.Load();
}

DialogEnd BreakpointModel::Ok() {
    // Commit comes first because it replaces address.edit with the cut text, which Text() then
    // reads. The address enters the history even when the engine refuses it.
    address.Commit();
    return RunTrappedRequest(Text(), TrappedSetBreakpoint) == 0 ? DialogEnd::Close : DialogEnd::StayOpen;
}

MemoryAddressModel::MemoryAddressModel() {
    address.store = kAddressHistory;
    address.Load();
}

DialogEnd MemoryAddressModel::Ok(const GoTo& go) {
    const std::string where = address.Commit();
    const std::string n = FieldText(size);
    // Without a size the engine keeps the window's own.
    const std::string text = n.empty() ? where : where + "," + n;
    GuiRequestArgs& words = EngineRequestArgs();
    const GuiRequestArgs saved = words;
    // Cleared so that no leftover word passes for a size if the request does not set one.
    words.SetWord(1, 0);
    if (RunTrappedRequest(text, TrappedParseAddress) != 0) {
        words = saved;
        return DialogEnd::StayOpen;
    }
    resultAddress = words.Word(0);
    resultSize = words.Word(1);
    words = saved;
    if (go && !go(resultAddress, resultSize, !n.empty())) return DialogEnd::StayOpen;
    return DialogEnd::Close;
}

MemoryEnterModel::MemoryEnterModel() {
    address.store = kAddressHistory;
    data.store = kDataHistory;
    address.Load();
    data.Load();
}

bool MemoryEnterModel::Ok(const Write& write) {
    // Repeating the same pair leaves the histories alone; a change in either text commits both.
    if (FieldText(address.edit) != lastAddress || FieldText(data.edit) != lastData) {
        address.Commit();
        data.Commit();
    }
    const std::string where = FieldText(address.edit);
    GuiRequestArgs& words = EngineRequestArgs();
    const GuiRequestArgs saved = words;
    const bool read = RunTrappedRequest(where, TrappedParseAddress) == 0;
    const uint32_t at = words.Word(0);
    // Restored before write runs, so write sees the caller's words and gets the address as an
    // argument.
    words = saved;
    if (!read || !write(at, FieldText(data.edit))) return false;
    lastAddress = where;
    lastData = FieldText(data.edit);
    return true;
}

DialogEnd HistoryFrameModel::Ok() {
    GuiRequestArgs& words = EngineRequestArgs();
    const GuiRequestArgs saved = words;
    // The leading "0," stands in for an address, so the typed number is read as the second value,
    // word 1. resultFrame is overwritten on failure too and counts only after Close.
    const bool read = RunTrappedRequest("0," + FieldText(text), TrappedParseAddress) == 0;
    resultFrame = words.Word(1);
    words = saved;
    return read ? DialogEnd::Close : DialogEnd::StayOpen;
}

}  // namespace orv
