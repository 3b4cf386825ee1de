// The I/O register view's state, one member of the Session: the
// preprocessor, the reader and the register store.
#pragma once

#include "ioview/io_preprocessor_state.h"
#include "ioview/io_reader_state.h"
#include "ioview/io_store_state.h"

namespace orv {

struct IoViewState {
    IOPreState pre;
    IOReaderState reader;
    IOStoreState store;
};

IoViewState& IoView();

}  // namespace orv
