// The symbol store as a whole: creation, clearing before a load, and the
// page budget every table of the store draws from.
#pragma once

#include <cstdint>
#include <span>

#include "program/symbols/symbol_state.h"

namespace orv {

// Once at start-up, after the start-up options are known: sizes the tables
// from the size factor (Options().SizeFactor, never below 4) and clears.
void SymbolStoreCreate();
void SymbolStoreCreate(uint32_t sizeFactor);

// Frees every page and resets every table.
void SymbolStoreClear();

// Before every program load: clears the store while the records that others
// keep in the pool are saved before and re-created after (ResetParticipant).
void SymbolStoreReset();

// Registration of the neighbours that take part in a clear or reset.
void SymbolStoreOnClear(std::function<void()> listener);
void SymbolStoreOnReset(std::function<void()> save, std::function<void()> restore);

// n bytes from the budget of host blocks; an empty span when the budget is
// spent. ChargeBlockSpace only counts (for tables of typed records).
std::span<uint8_t> AllocBlockSpace(uint32_t n);
bool ChargeBlockSpace(uint32_t n);

// A 32 KB page (AllocZeroPage: zero-filled), or empty when the budget is spent.
std::span<uint8_t> AllocPage();
std::span<uint8_t> AllocZeroPage();
// A 4 KB page for line records.
std::span<uint8_t> AllocLinePage();

}  // namespace orv
