/*
 * Serves the list, source-file and find requests by decoding the request block and writing answers
 * into the caller's buffer or the block's own words. Nothing is kept here between calls. The find
 * walks OutputLine upward from the start line and stops at the first match.
 */
#include "engine/host/api/request_verbs.h"

#include <algorithm>

#include "engine/host/api/engine_verbs.h"
#include "engine/host/api/screen_verbs.h"

namespace orv {

std::vector<std::string> ListDialogEntries(GuiRequestArgs& a) {
    const ListDialogRequest r = ListDialogRequest::From(a);
    std::vector<std::string> entries;
    // Each resume lets the engine put the next entry into the same buffer, so its text is copied
    // before the next turn.
    for (int i = 0; i < r.count && r.buffer != nullptr; ++i) {
        ResumeEngine();
        entries.emplace_back(r.buffer);
    }
    return entries;
}

void ChooseListDialogEntry(GuiRequestArgs& a, std::string_view entry) {
    const ListDialogRequest r = ListDialogRequest::From(a);
    if (r.buffer == nullptr) return;
    // The closing zero makes 256 bytes in all: an entry of 300 bytes is cut to 255.
    const size_t n = std::min<size_t>(entry.size(), 255);
    std::copy_n(entry.data(), n, r.buffer);
    r.buffer[n] = 0;
}

std::vector<std::string> ModuleDialogNames(const GuiRequestArgs& a) {
    const ModuleDialogRequest r = ModuleDialogRequest::From(a);
    std::vector<std::string> names;
    if (!r.sortedIndex || !r.moduleNumbers) return names;
    for (int p = 0; p < r.count; ++p) names.push_back(ModuleDisplayName(r.moduleNumbers[r.sortedIndex[p]]));
    return names;
}

bool FindRequestIsNext(const GuiRequestArgs& a) { return (a.Word(1) & 1) != 0; }

bool AnswerFindRequest(GuiRequestArgs& a, std::string_view pattern, bool next) {
    a.SetWord(12, 0);
    if (pattern.empty()) return false;
    const int kind = a.SignedWord(0);
    const int first = std::max(0, a.SignedWord(2));
    // With a last match at column 5, find next begins at 6, so overlapping matches are found too;
    // otherwise kind 2 begins at 5 itself and other kinds at 0.
    int from = next ? a.SignedWord(3) + 1 : (kind == 2 ? a.SignedWord(3) : 0);
    // The disassembly goes on as long as there is memory: a bound keeps a
    // search for something absent short.
    const int limit = kind == 4 ? 4000 : 1 << 30;
    std::string text;
    for (int n = first; n - first < limit && OutputLine(n, text, n == first); ++n, from = 0) {
        const size_t at = text.find(pattern, static_cast<size_t>(std::max(0, from)));
        if (at == std::string::npos) continue;
        a.SetWord(12, 1);
        a.SetWord(13, static_cast<uint32_t>(n));
        a.SetWord(14, static_cast<uint32_t>(at));
        a.SetWord(15, static_cast<uint32_t>(at + pattern.size()));
        SetFoundLineText(text);
        return true;
    }
    return false;
}

}  // namespace orv
