# Fails when a test's name, as the test binaries list them (and as CTest
# shows them, parameter values included), holds anything but printable ASCII,
# or a parameter printed as raw bytes ("32-byte object <...>"). Run as
#   cmake -DBINARIES=<binary|binary...> -P check_test_names.cmake
string(REPLACE "|" ";" binaries "${BINARIES}")
set(violations "")
foreach(binary ${binaries})
  execute_process(COMMAND ${binary} --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result ENCODING NONE)
  if(NOT result EQUAL 0)
    list(APPEND violations "${binary}: --gtest_list_tests failed (${result})")
    continue()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    if(line MATCHES "[^\t -~]" OR line MATCHES "-byte object <")
      get_filename_component(name ${binary} NAME)
      list(APPEND violations "${name}: ${line}")
    endif()
  endforeach()
endforeach()

if(violations)
  list(LENGTH violations count)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "${count} test names are not plain ASCII:\n  ${text}")
endif()
message(STATUS "test names: plain ASCII")
