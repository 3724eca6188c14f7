# Runs lorvan-screenshots with arguments that ask for no drawing, in an empty working folder, and checks that it
# prints its usage and writes nothing.
#   cmake -DTOOL=<path to lorvan-screenshots> -DWORK=<scratch folder> -DEXPECT=help|refused
#         "-DCALLS=<call>|<call>..." -P check_usage.cmake
# A call is its arguments separated by spaces. EXPECT=help: each call exits 0 with the usage on stdout and nothing on
# stderr. EXPECT=refused: each call exits 2 with the usage on stderr, after a line saying what is wrong, and nothing on
# stdout.
string(REPLACE "|" ";" calls "${CALLS}")
foreach(call IN LISTS calls)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  separate_arguments(arguments UNIX_COMMAND "${call}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TOOL} ${arguments}
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 60)
  # Qt may warn that it has no runtime folder; that is no output of the program's own.
  string(REGEX REPLACE "QStandardPaths: [^\n]*\n" "" err "${err}")

  if(EXPECT STREQUAL "help")
    set(expected_status 0)
    set(usage "${out}")
    set(silent "${err}")
    set(silent_name stderr)
  else()
    set(expected_status 2)
    set(usage "${err}")
    set(silent "${out}")
    set(silent_name stdout)
    if(NOT err MATCHES "^lorvan-screenshots: [^\n]+\n\nUsage:")
      message(FATAL_ERROR "'${call}': expected a line saying what is wrong before the usage, got:\n${err}")
    endif()
  endif()
  if(NOT status STREQUAL "${expected_status}")
    message(FATAL_ERROR "'${call}': expected exit status ${expected_status}, got '${status}'; stdout:\n${out}\nstderr:\n${err}")
  endif()
  # The usage line names the program as it was called.
  foreach(part "Usage: [^\n]*lorvan-screenshots \\[options\\] OUTDIR\n" "Draws the settings window offscreen into PNG files"
               "-h, --help" "OUTDIR +The folder the pictures are written into" "Exit status: 0 when every picture was written")
    if(NOT usage MATCHES "${part}")
      message(FATAL_ERROR "'${call}': the usage lacks '${part}':\n${usage}")
    endif()
  endforeach()
  if(NOT silent STREQUAL "")
    message(FATAL_ERROR "'${call}': expected nothing on ${silent_name}, got:\n${silent}")
  endif()
  file(GLOB_RECURSE written LIST_DIRECTORIES true "${WORK}/*")
  if(written)
    message(FATAL_ERROR "'${call}': expected nothing written, found:\n${written}")
  endif()
endforeach()
