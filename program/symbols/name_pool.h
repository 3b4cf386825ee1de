// The name pool: length-prefixed byte records in 32 KB pages, reached by a
// PoolHandle (page << 16 | offset of the record's prefix), and the
// NameHandle form of names that packs short names into the handle itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "program/symbols/symbol_state.h"

namespace orv {

// A new record of length bytes (0 when the pool is full or the record would
// not fit in one page). data null reserves a raw area: no prefix, nothing
// written.
PoolHandle PoolStore(uint32_t length, const uint8_t* data);
PoolHandle PoolStore(std::string_view bytes);

// Appends a zero-filled page for contents written whole from outside (a
// precompiled type table); an empty span when the pool or the budget is
// full. Records stored later start in the next page.
std::span<uint8_t> PoolPageAdd();

// Adds bytes to the end of a record (handle 0: a new record). Only records
// with a two-byte prefix grow; the record may move, so callers keep the
// returned handle.
PoolHandle PoolAppend(PoolHandle handle, uint32_t length, const uint8_t* data);

// A text of up to 65,535 bytes as one record, stored in pieces of 2048.
PoolHandle PoolStoreLong(uint32_t length, const uint8_t* data);

// The bytes from the record's first byte (its prefix) to the end of its
// page; empty for a handle that names no pool page.
std::span<uint8_t> PoolAddress(PoolHandle handle);

// Decodes the prefix at the start of at; gives the data (cut to what the
// page holds) and its stored length.
std::span<uint8_t> PoolRecordData(std::span<uint8_t> at, uint32_t& length);

// The data of the record named by handle (empty for 0 or a bad handle).
std::span<uint8_t> PoolRecord(PoolHandle handle);

// Copies the record's data into out and gives its stored length.
uint32_t PoolText(PoolHandle handle, std::string& out);

// Name handles. TextToNameHandle gives 0 when the pool is full.
NameHandle TextToNameHandle(std::string_view text);
// The name's text (without its zero byte).
std::string NameHandleToText(NameHandle handle);
// True when the handle names a pool record rather than a packed name.
inline bool IsPoolName(NameHandle handle) { return (handle >> 28) == 0; }

}  // namespace orv
