# run_headless_simulation(<root>): runs ${APP} in the headless simulation for one second with its
# configuration and data under <root>, leaving the exit status, standard output and standard error in
# `status`, `out` and `err` of the caller.
macro(run_headless_simulation root)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            XDG_CONFIG_HOME=${root}/config XDG_DATA_HOME=${root}/data
            ${APP} --simulate KT202 --simulate-for 1
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 60)
endmacro()
