// The I/O register store: paged pools of nodes, fields, values and strings,
// and the rows of the register tree as the window shows them.
//
// Rows are the nodes visible with the current expansion of the groups,
// numbered from 1 in tree order. While a definition error stands the tree
// has no rows.
#pragma once

#include <cstdint>
#include <string>

#include "ioview/io_store_state.h"

namespace orv {

// --- records ---------------------------------------------------------------
// The record at an index, its page taken on first use; null when the pool
// is full (a 17th page, or the page budget spent).
IONode* IONodeRecord(uint32_t index);
IOField* IOFieldRecord(uint32_t index);
IOValue* IOValueRecord(uint32_t index);

// The text of a pooled string (cp932), "" for a reference outside the pool.
std::string IOStringText(IOStringRef ref);

// --- for the reader ----------------------------------------------------------
// Empties the string pool and numbers nodes from 1 again; pages are kept.
void IOPoolsReset();
// The next node index with its record cleared (collapsed), 0 when full.
uint16_t IONodeAlloc();
// Adds a string; false when the pool is full.
bool IOStringAdd(std::string_view text, IOStringRef& ref);
// The pool position after the tree pass: kept, and restored before every
// field pass so that the previous register's strings are overwritten.
void IOStringPoolMark();
void IOStringPoolRewind();

// The number of nodes of the file loaded last: searches over node indices
// stop there (an earlier, larger file leaves stale records behind).
uint16_t IONodeCount();
// The highest node index ever addressed in this run.
uint16_t IONodeHighWater();

// --- tree rows ----------------------------------------------------------------
uint16_t IOVisibleRowCount();
// Node index on a row, 0 when there is none.
uint16_t IOVisibleNode(uint32_t row);
// The node on a row and its index; null when the row has no node.
IONode* IORowNode(uint32_t row, uint16_t& index);
// Expand / collapse the group on a row; the new row count.
uint16_t IOExpandRow(uint32_t row);
uint16_t IOCollapseRow(uint32_t row);
// Expands every collapsed group around a node and gives its row; the row
// count, or 0 (row 0) while an error stands or when the node is not in the tree.
uint16_t IORevealNode(uint32_t index, uint16_t& row);

// --- life across a program load -------------------------------------------------
// After the symbol store's clear (before every program load): counts the
// store's pages against the budget again. When that fails the store is emptied and the tree shows the
// memory error until the definitions are loaded again.
void IOTablesRestore();

}  // namespace orv
