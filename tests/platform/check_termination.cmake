# SIGTERM ends the program at any point: during start-up (here once it has logged the pipe it found in
# the user defaults file's place, the pipe that used to hang it) and while it drives the simulated pen,
# where the event loop quits and everything is torn down in order, with status 0.
#   cmake -DAPP=<path to lorvan-tablet> -DWORK=<scratch folder> -P check_termination.cmake

# Starts the simulation, waits for `line` on its standard error or output, sends SIGTERM and prints the
# exit status the shell reports. Waiting is bounded only as a guard against a run that never says it.
set(script [=[
  app="$1"; work="$2"; line="$3"
  "$app" --simulate KT202 >"$work/out" 2>"$work/err" &
  pid=$!
  tries=0
  until grep -q "$line" "$work/out" "$work/err"; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ]; then kill -KILL $pid; echo "never said: $line"; exit 0; fi
    sleep 0.1
  done
  kill -TERM $pid
  wait $pid
  echo "status $?"
]=])

function(terminate name line expected)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/config/lorvan-tablet)
  execute_process(COMMAND mkfifo ${root}/config/lorvan-tablet/userDefaults.ini COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            XDG_CONFIG_HOME=${root}/config XDG_DATA_HOME=${root}/data
            sh -c "${script}" terminate ${APP} ${root} "${line}"
    OUTPUT_VARIABLE said
    OUTPUT_STRIP_TRAILING_WHITESPACE
    TIMEOUT 120)
  file(READ ${root}/err err)
  if(NOT said MATCHES "${expected}")
    message(FATAL_ERROR "${name}: expected '${expected}', got '${said}'; stderr:\n${err}")
  endif()
  set(${name}_err "${err}" PARENT_SCOPE)
endfunction()

# During start-up the signal keeps its default action until the event loop can take it; after that it
# quits the loop. Either way the program ends.
terminate(startup "userDefaults.ini is not a regular file" "^status (0|143)$")
terminate(running "left-down" "^status 0$")
if(NOT running_err MATCHES "signal 15: quitting")
  message(FATAL_ERROR "running: expected the quit to be logged, got:\n${running_err}")
endif()
