# Fails when a host (console/, ui/) includes a core header outside the host
# API (engine/host/api/host_api.h lists the set). Run as
#   cmake -DSOURCE_DIR=<root> -P check_host_includes.cmake
set(allowed_prefixes
  "console/" "ui/"
  "engine/host/api/"
  "views/")
set(allowed_headers
  "engine/host/host_driver.h"
  "engine/host/host_services.h"
  "engine/host/gui_request.h"
  "engine/host/host_text.h"
  "engine/host/trapped_request.h"
  "engine/cp932.h"
  "ioview/pane/io_pane.h"
  "ioview/io_access.h"
  "resources/string_names.h")
# The code window's engine side lives in views/code/ beside its model; a
# host reaches it through code_window_view.h and the verbs only.
set(denied_headers
  "views/code/code_area.h"
  "views/code/code_area_state.h"
  "views/code/cursor_commands.h")
# Core folders whose headers a host must not reach.
set(core_prefixes "engine/" "program/" "target/" "ioview/" "resources/" "zelsim/" "views/code/code_area" "views/code/cursor_commands")

set(violations "")
foreach(host console ui)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${host}/*.h ${SOURCE_DIR}/${host}/*.cpp ${SOURCE_DIR}/${host}/*.hpp)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      set(ok FALSE)
      foreach(prefix ${allowed_prefixes})
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          set(ok TRUE)
        endif()
      endforeach()
      list(FIND allowed_headers "${header}" listed)
      if(NOT listed EQUAL -1)
        set(ok TRUE)
      endif()
      list(FIND denied_headers "${header}" denied)
      if(NOT denied EQUAL -1)
        set(ok FALSE)
      endif()
      set(core FALSE)
      foreach(prefix ${core_prefixes})
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          set(core TRUE)
        endif()
      endforeach()
      # Headers of the host's own folder and generated ones it names plainly
      # ("orvante_version.h") are not the core's.
      if(NOT ok AND core)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        list(APPEND violations "${rel}: ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Hosts may include only the host API (engine/host/api/host_api.h); found:\n  ${text}")
endif()
message(STATUS "host includes: only the host API")
