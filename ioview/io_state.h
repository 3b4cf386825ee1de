// The I/O register view's state, one member of the Session: the
// preprocessor, the reader, the register store, the selected register and
// the register pane.
#pragma once

#include "ioview/io_access_state.h"
#include "ioview/io_preprocessor_state.h"
#include "ioview/io_reader_state.h"
#include "ioview/io_store_state.h"
#include "ioview/pane/io_pane_state.h"

namespace orv {

struct IoViewState {
    IOPreState pre;
    IOReaderState reader;
    IOStoreState store;
    IOAccessState access;
    IOPaneState pane;
};

IoViewState& IoView();

}  // namespace orv
