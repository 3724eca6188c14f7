# Runs the simulation mode with no display and no way to post events, and checks that it runs headless,
# ends at the end of a round once the time asked has passed, exits with status 0 and logs the simulated
# pen's stroke and the express key on standard output. The end waits for the round, never for a margin.
#   cmake -DAPP=<path to lorvan-tablet> -DWORK=<scratch folder> -P check_headless_simulation.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/headless_simulation_run.cmake)
run_headless_simulation(${WORK})

if(NOT status STREQUAL "0")
  message(FATAL_ERROR "expected exit status 0, got '${status}'; stderr:\n${err}\nstdout:\n${out}")
endif()
foreach(event proximity-in left-down left-dragged left-up proximity-out)
  if(NOT "\n${out}" MATCHES "\n[0-9]+\\.[0-9][0-9][0-9] ${event} x=[-0-9.]+ y=[-0-9.]+")
    message(FATAL_ERROR "expected a '${event}' line on stdout, got:\n${out}\nstderr:\n${err}")
  endif()
endforeach()
if(NOT out MATCHES "\n[0-9]+\\.[0-9][0-9][0-9] key-up code=[0-9]+\n$")
  message(FATAL_ERROR "expected the log to end with the express key's release, the round's end, got:\n${out}")
endif()
if(NOT err MATCHES "lorvan.linux: events are written to standard output, not posted")
  message(FATAL_ERROR "expected the warning that events are logged, in its category, got on stderr:\n${err}")
endif()
