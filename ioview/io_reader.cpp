/*
 * Loads a definition file into the store as a tree of nodes, then goes back into the same
 * preprocessed text when a register or help line is wanted. Selecting and help reading work by
 * offsets into that text, so they need a successful IODefLoad and end with IODefClose. Both move
 * the one tokenizer through StartAt, so a new seek or selection breaks off a help read in
 * progress.
 */
#include "ioview/io_reader.h"

#include <cstdio>

#include "ioview/io_core.h"
#include "ioview/io_def_parse.h"
#include "ioview/io_preprocessor.h"
#include "ioview/io_state.h"
#include "ioview/io_store.h"
#include "ioview/io_tokenizer.h"

namespace orv {

namespace {

IOReaderState& Rd() { return IoView().reader; }

// Positions the tokenizer at an offset of the preprocessed text; errors
// from here on report the definition file's own lines.
void StartAt(uint32_t offset) {
    IOReaderState& rd = Rd();
    rd.Position = offset;
    rd.AtEnd = false;
    IOStringPoolRewind();
    rd.LineCounting = true;
    IOTokenStart(IOTextLineAt(offset));
}

}  // namespace

std::string IODefFileName() { return IoDefinitionFileName(); }

uint16_t IODefLoad() {
    IOReaderState& rd = Rd();
    rd.ErrorCode = 0;
    rd.ErrorValue = 0;
    rd.ErrorLine = 0;
    rd.LineCounting = false;
    IOPoolsReset();
    IOPreClose();
    if (IOPreOpen(IODefFileName()) < 0) {
        IODefError(kIOErrNoFile);
        return 0;
    }
    // The symbols go in after IOPreOpen, which empties the symbol table, and before IOPreRun,
    // whose conditionals may test them.
    IOPreDefine("V831 1");
    char cpu[32];
    std::snprintf(cpu, sizeof cpu, "CPUID_%04u 1", static_cast<unsigned>(IoCpuCode()));
    IOPreDefine(cpu);
    IOPreRun();
    uint32_t line = 0;
    if (const uint16_t code = IOPreErrorState(line); code != 0) {
        IODefErrorAt(code, line);
        return 0;
    }
    if (IODefParse() != 0) return 0;
    // The root is set last, so a failed load leaves it at the 0 from IOPoolsReset and the tree has
    // no rows. Node 1 is the first one IONodeAlloc hands out.
    IoView().store.Tree.RootNode = 1;
    return IOVisibleRowCount();
}

IOTreeTop IODefLoadAndReveal() {
    IOTreeTop top;
    IODefLoad();
    uint16_t row = 0;
    top.Rows = IORevealNode(IoView().store.WindowState & kIOWindowNodeMask, row);
    // Rows count from 1 and list items from 0, so row 5 gives item 4; row 0 means the node was not
    // found.
    top.TopItem = row ? static_cast<uint16_t>(row - 1) : 0;
    if (top.Rows == 0) top.Rows = IOVisibleRowCount();
    return top;
}

int IODefSelectRegister(uint32_t rowOrIndex, bool byIndex) {
    if (IODefFailed()) return -1;
    uint16_t index = 0;
    if (byIndex) {
        if (IoView().store.Tree.RootNode != 0 && rowOrIndex >= 1 && rowOrIndex <= IONodeCount())
            index = static_cast<uint16_t>(rowOrIndex);
    } else {
        index = IOVisibleNode(rowOrIndex);
    }
    IONode* node = index ? IONodeRecord(index) : nullptr;
    if (!node || (node->Flags & kIONodeGroup)) {
        // This error stands like a load error, so later selections fail until the definitions are
        // loaded again.
        IODefError(kIOErrInternal);
        return -1;
    }
    IOReaderState& rd = Rd();
    rd.LoadedNode = *node;
    rd.TreePass = false;
    StartAt(node->EntryOffset);
    if (node->Flags & kIONodeTextRegister) {
        IODefParseTextRegister(index, node->Depth);
    } else {
        IODefParseRegister(index, node->Depth);
    }
    rd.LineCounting = false;
    if (IODefFailed()) return -1;
    // Copied a second time to take in what the parse stored in the node, such as its field count.
    rd.LoadedNode = *node;
    return 0;
}

const IONode& IOLoadedNode() { return Rd().LoadedNode; }

void IOHelpSeek(uint32_t offset) {
    if (IODefFailed()) return;
    StartAt(offset);
}

int IOHelpNextLine(std::string& line, size_t size) {
    line.clear();
    const IOTokenizerState& t = Rd().Token;
    if (IODefFailed() || t.Code != kIOTokString) return 1;
    line.assign(Cp932Prefix(t.Text, size));
    // The token behind the string decides: for "a", "b"; the first call gives a and 0, the second
    // b and 1. A result of 1 can therefore still come with a line.
    IOTokenNext();
    if (t.Code == ';') return 1;
    if (!IOTokenExpect(',')) return 1;
    return t.Code == kIOTokString ? 0 : 1;
}

uint16_t IODefErrorState(uint16_t& value, uint32_t& line) {
    value = Rd().ErrorValue;
    line = Rd().ErrorLine;
    return Rd().ErrorCode;
}

std::string IODefErrorMessage() {
    uint16_t value = 0;
    uint32_t line = 0;
    const uint16_t code = IODefErrorState(value, line);
    if (code == 0) return {};
    std::string text;
    if (line != 0) text += IODefFileName() + ":" + std::to_string(line) + ": ";
    if (value != 0) {
        text += '\'';
        text += static_cast<char>(value);
        text += "' ";
    }
    text += IoErrorText(code);
    return text;
}

void IODefClose() {
    IOPreClose();
    IOPoolsReset();
    Rd().Position = 0;
    Rd().AtEnd = true;
}

}  // namespace orv
