#include "program/symbols/x_command.h"

#include <span>
#include <string>

#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/interp/command_table.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/type_records.h"
#include "program/values/page_break.h"
#include "program/wildcard.h"

namespace orv {

namespace {


void ListScopes() {
    SymbolState& st = Symbols();
    for (uint32_t i = 0; i < st.ScopeCount; ++i) {
        if (PageBreak()) return;
        const ScopeRecord& r = ScopeAt(i);
        const uint8_t kind = static_cast<uint8_t>(r.Kind & 0xFF);
        ConsolePrintf("%4u ", i);
        uint32_t type = static_cast<uint32_t>(r.Type);
        uint32_t extent = static_cast<uint32_t>(r.Extent);
        uint32_t link = static_cast<uint32_t>(r.Link);
        uint32_t location = static_cast<uint32_t>(r.Location);
        std::string name = NameHandleToText(r.Name);
        switch (kind) {
            case kScopeFile:
                ConsolePutString("t:1        ");
                type = 0;
                break;
            case kScopeBlock:
                ConsolePutString("   t:2     ");
                type = 0;
                break;
            case kScopeEndLocals:
                ConsolePutString("   t:ff    ");
                type = extent = link = location = 0;
                break;
            default:
                ConsolePrintf("       t:%d ", kind);
                if (IsVariableKind(kind)) name = ScopeVariableName(r);
                break;
        }
        ConsolePrintf("c:%-8lx s:%-4x n:%-5u ", type, extent, link);
        ConsolePrintf("%08lx %s", location, name);
    }
}

void ListTypeChain() {
    SymbolState& st = Symbols();
    for (uint32_t n = 0; n < st.TypeCount; ++n) {
        if (PageBreak()) return;
        const TypeIndex type = kFirstRecordType + n;
        const uint32_t* slot = TypeSlot(type);
        if (slot == nullptr || *slot == 0) {
            ConsolePrintf("%08lx NULL", type);
            continue;
        }
        uint32_t length = 0;
        std::span<uint8_t> data = PoolRecordData(PoolAddress(*slot), length);
        ConsolePrintf("%08lx %5d", type, length);
        for (size_t i = 0; i < data.size() && i < 32; ++i) ConsolePrintf(" %02x", data[i]);
        if (length > 32) ConsolePutString(" ..");
    }
}

void ListLines() {
    SymbolState& st = Symbols();
    for (uint32_t m = 0; m < st.ModuleCount; ++m) {
        if (PageBreak()) return;
        ModuleRecord& module = ModuleAt(m);
        ConsolePrintf(" %s", NameHandleToText(module.FileName));
        for (uint32_t k = 0; k < module.LineCount; ++k) {
            if (PageBreak()) return;
            const LineNumberRecord& r = ModuleLineAt(module, k);
            ConsolePrintf("\t%08lx %u", r.Address, r.Line);
        }
    }
}

void ListGlobalSymbols(const std::string& pattern, bool withTypes) {
    SymbolState& st = Symbols();
    for (uint32_t p = 0; p < st.GlobalCount; ++p) {
        const GlobalSymbol& g = SortedGlobalAt(p);
        const std::string name = GlobalName(g);
        if (name.empty()) continue;
        if (!pattern.empty() && WildcardMatch(pattern, name) == 0) continue;
        if (PageBreak()) return;
        ConsolePrintf("%08lx %s", g.Address, name);
        if (withTypes) ConsolePrintf(" CHAIN=%ld(%08lx)", g.Type, g.Type);
    }
}

std::string RestOfLine() {
    SkipBlanks();
    const char* p = S().interp.ScanPointer;
    std::string rest = p ? p : "";
    while (!rest.empty() && static_cast<uint8_t>(rest.back()) >= 1 && static_cast<uint8_t>(rest.back()) <= 32) rest.pop_back();
    return rest;
}

}  // namespace

void CmdX() {
    SymbolState& st = Symbols();
    if (st.GlobalCount == 0 && st.ScopeCount == 0 && st.ModuleCount == 0 && st.TypeCount == 0)
        ReportInfo(msg::kNoDebugInfo);
    PageBreakReset();
    SkipBlanks();
    if (MatchKeyword("%%LOCAL%%") == 0) {
        ListScopes();
    } else if (MatchKeyword("%%CHAIN%%") == 0) {
        ListTypeChain();
    } else if (MatchKeyword("%%LINE%%") == 0) {
        ListLines();
    } else {
        const bool withTypes = MatchKeyword("%%GLOBAL%%") == 0;
        ListGlobalSymbols(RestOfLine(), withTypes);
    }
}

void InstallXCommand() { SetCommandHandler(0xA4, &CmdX); }

}  // namespace orv
