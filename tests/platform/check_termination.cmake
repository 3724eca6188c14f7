# SIGTERM ends the program promptly at every moment from its spawn on, and leaves no half-written file.
# Until its handler is installed the signal ends the program with its default action (status 143), once
# a save under way has renamed or removed its file aside; from then on the event loop quits and everything
# is torn down in order (status 0), as it is on SIGHUP (a closed terminal). Either way no file is left
# aside and the settings files are whole.
#   cmake -DAPP=<path to lorvan-tablet> -DWORK=<scratch folder> -P check_termination.cmake

include(${CMAKE_CURRENT_LIST_DIR}/headless_simulation_run.cmake)

# Starts the simulation in a fresh configuration, sends the signal named (TERM, HUP) at the moment asked
# and prints the exit status the shell reports. Moments:
#   spawn  at once, before the program has got anywhere;
#   held   once the program runs, with its standard error a full pipe: its first log line waits for a
#          reader for ever, so the signal lands in start-up whatever the machine's speed;
#   <line> once `line` shows on its standard output or error.
# Waits are bounded only as a guard against a run that never gets there or never ends.
set(script [=[
  app="$(readlink -f "$1")"; work="$2"; moment="$3"; signal="$4"
  # A signal at spawn may end the child before it opens them.
  : >"$work/out"; : >"$work/err"
  if [ "$moment" = held ]; then
    mkfifo "$work/full"
    exec 3<>"$work/full"
    dd if=/dev/zero of="$work/full" bs=4096 count=4096 oflag=nonblock 2>/dev/null
    "$app" --simulate KT202 >"$work/out" 2>"$work/full" &
  else
    "$app" --simulate KT202 >"$work/out" 2>"$work/err" &
  fi
  pid=$!
  tries=0
  until case "$moment" in
          spawn) true ;;
          held) [ "$(readlink /proc/$pid/exe)" = "$app" ] ;;
          *) grep -q "$moment" "$work/out" "$work/err" ;;
        esac; do
    tries=$((tries + 1))
    if [ $tries -gt 1200 ]; then kill -KILL $pid; echo "never got to: $moment"; exit 0; fi
    sleep 0.05
  done
  kill -$signal $pid
  tries=0
  while kill -0 $pid 2>/dev/null && [ "$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null)" != Z ]; do
    tries=$((tries + 1))
    if [ $tries -gt 400 ]; then kill -KILL $pid; echo "still running 20 s after SIG$signal"; exit 0; fi
    sleep 0.05
  done
  wait $pid
  echo "status $?"
]=])

# The files a save writes aside before its rename, and the lock a save of the user defaults holds.
function(expect_no_file_aside name root)
  file(GLOB_RECURSE aside ${root}/config/*.part-*)
  if(EXISTS ${root}/config/lorvan-tablet/userDefaults.ini.lock)
    list(APPEND aside ${root}/config/lorvan-tablet/userDefaults.ini.lock)
  endif()
  if(aside)
    message(FATAL_ERROR "${name}: files left aside by an unfinished save: ${aside}")
  endif()
endfunction()

# terminate(<name> <moment> <expected> [SIGNAL <name>] [PREPARE <code>] [TAKE_AWAY <code>]): the signal
# (TERM unless named) at the moment; PREPARE runs before the start and TAKE_AWAY after the signalled run,
# both seeing the configuration folder as ${CONFIG}.
function(terminate name moment expected)
  cmake_parse_arguments(PARSE_ARGV 3 with "" "SIGNAL;PREPARE;TAKE_AWAY" "")
  if(NOT with_SIGNAL)
    set(with_SIGNAL TERM)
  endif()
  set(root ${WORK}/${name})
  set(CONFIG ${root}/config/lorvan-tablet)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/config ${root}/data)
  if(with_PREPARE)
    file(MAKE_DIRECTORY ${CONFIG})
    cmake_language(EVAL CODE "${with_PREPARE}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            XDG_CONFIG_HOME=${root}/config XDG_DATA_HOME=${root}/data
            sh -c "${script}" terminate ${APP} ${root} "${moment}" ${with_SIGNAL}
    OUTPUT_VARIABLE said
    OUTPUT_STRIP_TRAILING_WHITESPACE
    TIMEOUT 300)
  file(READ ${root}/err err)
  message(STATUS "SIG${with_SIGNAL} at ${name}: ${said}")
  if(NOT said MATCHES "${expected}")
    message(FATAL_ERROR "${name}: expected '${expected}', got '${said}'; stderr:\n${err}")
  endif()
  if(with_TAKE_AWAY)
    cmake_language(EVAL CODE "${with_TAKE_AWAY}")
  endif()
  expect_no_file_aside(${name} ${root})
  # The program's own reader is the judge of a whole file: a damaged one is logged and kept aside as
  # `.corrupt-*` by the next start, which must also run to its end.
  set(killed_err "${err}")
  run_headless_simulation(${root})
  file(GLOB_RECURSE damaged ${root}/config/*.corrupt-*)
  if(NOT status STREQUAL "0" OR damaged)
    message(FATAL_ERROR "${name}: the start after the signal found damaged settings (${damaged}) or ended with "
                        "status '${status}'; its stderr:\n${err}\nstderr of the run signalled:\n${killed_err}")
  endif()
  expect_no_file_aside(${name} ${root})
  set(${name}_said "${said}" PARENT_SCOPE)
  set(${name}_err "${killed_err}" PARENT_SCOPE)
endfunction()

# Before the handler: the default action, at once or held in start-up.
terminate(spawn spawn "^status (0|143)$")
terminate(held held "^status 143$")
# The signal races start-up from each of these lines on, which come in this order; the first start's
# settings are written between the last of them and the handler. It ends the program either way.
terminate(platform "events are written to standard output" "^status (0|143)$")
terminate(language "interface language" "^status (0|143)$")
terminate(plugged "plugged in" "^status (0|143)$")
# From here the handler takes it.
terminate(started "SIGTERM, SIGINT and SIGHUP quit in order" "^status 0$")
terminate(running "left-down" "^status 0$")
terminate(hangup "left-down" "^status 0$" SIGNAL HUP)
# A pipe in the place of the user defaults' lock is never opened, so no save waits in it for ever and
# the end that waits for the saves ends; the pipe stays.
terminate(lock_pipe "left-down" "^status 0$"
  PREPARE [=[execute_process(COMMAND mkfifo ${CONFIG}/userDefaults.ini.lock COMMAND_ERROR_IS_FATAL ANY)]=]
  TAKE_AWAY [=[
    execute_process(COMMAND stat -c %F ${CONFIG}/userDefaults.ini.lock OUTPUT_VARIABLE kind
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT kind STREQUAL "fifo")
      message(FATAL_ERROR "lock_pipe: expected the pipe to stay, found '${kind}'")
    endif()
    file(REMOVE ${CONFIG}/userDefaults.ini.lock)
  ]=])
function(expect_logged name pattern)
  if(NOT ${name}_err MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: expected '${pattern}' in the log of the run signalled, got:\n${${name}_err}")
  endif()
endfunction()
foreach(name started running lock_pipe)
  expect_logged(${name} "signal 15: quitting")
endforeach()
expect_logged(hangup "signal 1: quitting")
expect_logged(lock_pipe "userDefaults.ini.lock is a named pipe")
