// The host API: all that a host (console/, ui/) may include of the core.
//
//   engine/host/api/       the verbs (engine_verbs.h, screen_verbs.h,
//                          request_verbs.h, window_side_verbs.h) and the
//                          composition root (core_modules.h)
//   engine/host/host_driver.h, host_services.h, gui_request.h
//                          the resume/serve loop a host derives from, the
//                          host's services, the request block and its typed views
//   engine/host/host_text.h, engine/host/trapped_request.h, engine/cp932.h
//                          cp932 at the host's edges, trapped window-side
//                          requests and typed text, the cp932 byte rules
//   views/                 the window models and the frame's Qt-free
//                          bookkeeping (project file, layouts, window table)
//   ioview/pane/io_pane.h, ioview/io_access.h
//                          the I/O register pane's model and its guarded entries
//   resources/string_names.h
//                          the string table's named entries
//
// tests/host_boundary checks it. This header gathers the engine's share.
#pragma once

#include "engine/cp932.h"
#include "engine/host/api/core_modules.h"
#include "engine/host/api/data_window_verbs.h"
#include "engine/host/api/engine_verbs.h"
#include "engine/host/api/load_verbs.h"
#include "engine/host/api/memo_verbs.h"
#include "engine/host/api/plugin_services.h"
#include "engine/host/api/request_verbs.h"
#include "engine/host/api/screen_verbs.h"
#include "engine/host/api/settings_dialog_verbs.h"
#include "engine/host/api/startup_usage.h"
#include "engine/host/api/window_side_verbs.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_driver.h"
#include "engine/host/host_services.h"
#include "engine/host/host_text.h"
#include "engine/host/trapped_request.h"
#include "views/list_model.h"
