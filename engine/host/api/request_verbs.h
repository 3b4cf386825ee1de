// Requests whose answer needs the engine's own data or more engine time:
// the list dialog's entries, the source-file dialog's names and the find
// over the command output, the source shown or the disassembly. A host
// asks the user its own way and answers through these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/host/gui_request.h"

namespace orv {

// The list dialog's entries (cp932): the engine hands them over one resume
// at a time. An entry chosen goes back with ChooseListDialogEntry (at most
// 255 bytes); ListDialogRequest::Cancel answers none.
std::vector<std::string> ListDialogEntries(GuiRequestArgs& a);
void ChooseListDialogEntry(GuiRequestArgs& a, std::string_view entry);

// The source-file dialog's file names (cp932) in their list order.
std::vector<std::string> ModuleDialogNames(const GuiRequestArgs& a);

// Find asked as find next: search again for the last text, from behind its
// match.
bool FindRequestIsNext(const GuiRequestArgs& a);
// Searches the request's lines (command output, source file or disassembly)
// for pattern from its start line on, the first line from its start column
// (behind the last match for find next), and writes the match into the
// request block: found flag, line, first and end column; the found line is
// kept for the code window. An empty pattern (nobody to ask, or no text
// given) answers no match. False when nothing matched.
bool AnswerFindRequest(GuiRequestArgs& a, std::string_view pattern, bool next);

}  // namespace orv
