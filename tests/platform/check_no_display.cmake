# Runs the application with no way to reach a display and checks that it says so in one line and
# exits with status 2 instead of letting Qt abort.
#   cmake -DAPP=<path to lorvan-tablet> -P check_no_display.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM ${APP}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)

set(expected "lorvan-tablet: no display: neither DISPLAY nor WAYLAND_DISPLAY names a reachable display server\n")
if(NOT status STREQUAL "2")
  message(FATAL_ERROR "expected exit status 2, got '${status}'; stderr:\n${err}")
endif()
if(NOT err STREQUAL expected)
  message(FATAL_ERROR "expected exactly one line on stderr, got:\n${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "expected nothing on stdout, got:\n${out}")
endif()
