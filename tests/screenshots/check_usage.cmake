# Runs lorvan-screenshots with arguments that ask for no drawing, in an empty working folder, and checks that it
# prints its usage and writes nothing.
#   cmake -DTOOL=<path to lorvan-screenshots> -DWORK=<scratch folder> -DEXPECT=help|refused
#         "-DCALLS=<call>|<call>..." -P check_usage.cmake
# A call is its arguments separated by spaces; <empty> stands for an empty argument. EXPECT=help: each call exits 0
# with the usage on stdout and nothing on stderr, and every option the usage lists is one of the calls, so it lists
# none that it does not answer. EXPECT=refused: each call exits 2 with the usage on stderr, after a line saying what
# is wrong, and nothing on stdout.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" calls "${CALLS}")
foreach(call IN LISTS calls)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  separate_arguments(arguments UNIX_COMMAND "${call}")
  # Each argument quoted on its own, since an unquoted list would drop an empty one.
  set(quoted "")
  foreach(argument IN LISTS arguments)
    if(argument STREQUAL "<empty>")
      set(argument "")
    endif()
    string(APPEND quoted " [==[${argument}]==]")
  endforeach()
  cmake_language(EVAL CODE "
    execute_process(
      COMMAND [==[${CMAKE_COMMAND}]==] -E env QT_QPA_PLATFORM=offscreen [==[${TOOL}]==] ${quoted}
      WORKING_DIRECTORY [==[${WORK}]==]
      RESULT_VARIABLE status
      OUTPUT_VARIABLE out
      ERROR_VARIABLE err
      TIMEOUT 60)")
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
  if(EXPECT STREQUAL "help")
    # The options stand at the start of the lines of the options section, before the two spaces of their text.
    string(REGEX MATCH "\nOptions:\n(  [^\n]*\n)+" options "${usage}")
    string(REPLACE "\n" ";" lines "${options}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^  (-[^ ,]*(, -[^ ,]*)*)")
        string(REPLACE ", " ";" names "${CMAKE_MATCH_1}")
        foreach(name IN LISTS names)
          if(NOT name IN_LIST calls)
            message(FATAL_ERROR "the usage lists ${name}, which is none of the calls that print it (${CALLS}):\n${usage}")
          endif()
        endforeach()
      endif()
    endforeach()
  endif()
  if(NOT silent STREQUAL "")
    message(FATAL_ERROR "'${call}': expected nothing on ${silent_name}, got:\n${silent}")
  endif()
  file(GLOB_RECURSE written LIST_DIRECTORIES true "${WORK}/*")
  if(written)
    message(FATAL_ERROR "'${call}': expected nothing written, found:\n${written}")
  endif()
endforeach()
