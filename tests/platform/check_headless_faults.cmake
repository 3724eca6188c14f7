# Runs the headless simulation with a fault in the settings where each run finds it, and checks that the
# run still drives the simulated pen to the end of its round, exits with status 0, says what it found in
# the log and leaves the user's files as the sound behaviour wants them.
#   cmake -DAPP=<path to lorvan-tablet> -DWORK=<scratch folder> -P check_headless_faults.cmake

include(${CMAKE_CURRENT_LIST_DIR}/headless_simulation_run.cmake)
set(config_folder lorvan-tablet)

# Runs the simulation in a fresh configuration folder prepared by the commands in ${prepare}, which see
# the folder as ${CONFIG}; the run's output is left in ${name}_out and ${name}_err.
function(run_with_fault name prepare)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  set(CONFIG ${root}/config/${config_folder})
  file(MAKE_DIRECTORY ${CONFIG}/lorvan_pref)
  cmake_language(EVAL CODE "${prepare}")
  run_headless_simulation(${root})
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${name}: expected exit status 0, got '${status}'; stderr:\n${err}\nstdout:\n${out}")
  endif()
  foreach(event proximity-in left-down left-up proximity-out)
    if(NOT "\n${out}" MATCHES "\n[0-9]+\\.[0-9][0-9][0-9] ${event} x=[-0-9.]+ y=[-0-9.]+")
      message(FATAL_ERROR "${name}: expected a '${event}' line on stdout, got:\n${out}\nstderr:\n${err}")
    endif()
  endforeach()
  set(${name}_out "${out}" PARENT_SCOPE)
  set(${name}_err "${err}" PARENT_SCOPE)
  set(${name}_config "${CONFIG}" PARENT_SCOPE)
endfunction()

function(expect_in name text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: expected '${pattern}' in:\n${text}")
  endif()
endfunction()

function(expect_kind name path kind)
  execute_process(COMMAND stat -c %F ${path} OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT found STREQUAL "${kind}")
    message(FATAL_ERROR "${name}: expected ${path} to be a ${kind}, found '${found}'")
  endif()
endfunction()

# A pipe at each file the program reads at start: a plain open would wait for a writer for ever.
run_with_fault(pipes [=[
  execute_process(COMMAND mkfifo ${CONFIG}/userDefaults.ini ${CONFIG}/lorvan_pref/.KT202
                  ${CONFIG}/lorvan_pref/.globalSetting COMMAND_ERROR_IS_FATAL ANY)
]=])
foreach(file userDefaults.ini lorvan_pref/.KT202 lorvan_pref/.globalSetting)
  expect_kind(pipes ${pipes_config}/${file} fifo)
endforeach()
expect_in(pipes "${pipes_err}" "userDefaults.ini is not a regular file")

# A folder in the user defaults file's place.
run_with_fault(folder [=[
  file(MAKE_DIRECTORY ${CONFIG}/userDefaults.ini/inside)
]=])
expect_kind(folder ${folder_config}/userDefaults.ini/inside directory)

# Anything but a regular file in the place of the user defaults' lock: a pipe would hold the save, and
# the end of the run, for ever. Each is named in the log and stays as it was.
run_with_fault(lock_pipe [=[
  execute_process(COMMAND mkfifo ${CONFIG}/userDefaults.ini.lock COMMAND_ERROR_IS_FATAL ANY)
]=])
expect_kind(lock_pipe ${lock_pipe_config}/userDefaults.ini.lock fifo)
expect_in(lock_pipe "${lock_pipe_err}" "userDefaults.ini.lock is a named pipe")
run_with_fault(lock_folder [=[
  file(MAKE_DIRECTORY ${CONFIG}/userDefaults.ini.lock)
]=])
expect_kind(lock_folder ${lock_folder_config}/userDefaults.ini.lock directory)
expect_in(lock_folder "${lock_folder_err}" "userDefaults.ini.lock is a folder")
run_with_fault(lock_link [=[
  file(CREATE_LINK ${CONFIG}/nowhere ${CONFIG}/userDefaults.ini.lock SYMBOLIC)
]=])
expect_kind(lock_link ${lock_link_config}/userDefaults.ini.lock "symbolic link")
expect_in(lock_link "${lock_link_err}" "userDefaults.ini.lock is a link")

# Damaged files are kept aside and the defaults written in their place.
run_with_fault(damaged [=[
  file(WRITE ${CONFIG}/userDefaults.ini "[General\nLVAppLanguage\n")
  file(WRITE ${CONFIG}/lorvan_pref/.KT202 "<plist><dict><key>tablet_kjj_pref")
]=])
file(GLOB kept ${damaged_config}/userDefaults.ini.corrupt-* ${damaged_config}/lorvan_pref/.KT202.corrupt-*)
list(LENGTH kept kept_count)
if(NOT kept_count EQUAL 2)
  message(FATAL_ERROR "damaged: expected both damaged files kept aside, found: ${kept}\n${damaged_err}")
endif()
file(READ ${damaged_config}/userDefaults.ini defaults)
expect_in(damaged "${defaults}" "lorvan_pref_version=100")

# A settings file far larger than any real one is refused unread and kept aside, naming its size.
run_with_fault(oversized [=[
  file(WRITE ${CONFIG}/lorvan_pref/.KT202 "<plist>")
  execute_process(COMMAND truncate -s 5M ${CONFIG}/lorvan_pref/.KT202 COMMAND_ERROR_IS_FATAL ANY)
]=])
expect_in(oversized "${oversized_err}" "is 5242880 bytes")
file(GLOB kept ${oversized_config}/lorvan_pref/.KT202.corrupt-*)
if(NOT kept)
  message(FATAL_ERROR "oversized: expected the large file kept aside\n${oversized_err}")
endif()

# Files aside of saves killed before their rename: the old one goes, a fresh one (a save under way in
# another copy) and every other name stay, also those that look like a file aside of another program.
run_with_fault(leftovers [=[
  file(WRITE ${CONFIG}/lorvan_pref/.KT202.part-0badc0de "half")
  file(WRITE ${CONFIG}/userDefaults.ini.part-0badc0de "half")
  file(WRITE ${CONFIG}/lorvan_pref/.KT202.part-fee1900d "under way")
  file(WRITE ${CONFIG}/lorvan_pref/notes.part-0badc0de.txt "the user's")
  file(WRITE ${CONFIG}/lorvan_pref/notes.txt.part-0123abcd "the user's")
  file(WRITE ${CONFIG}/userDefaults.ini.backup "the user's")
  file(WRITE ${CONFIG}/userDefaults.ini.mynote "the user's")
  execute_process(COMMAND touch -d "2 hours ago" ${CONFIG}/lorvan_pref/.KT202.part-0badc0de
                  ${CONFIG}/userDefaults.ini.part-0badc0de ${CONFIG}/lorvan_pref/notes.part-0badc0de.txt
                  ${CONFIG}/lorvan_pref/notes.txt.part-0123abcd ${CONFIG}/userDefaults.ini.backup
                  ${CONFIG}/userDefaults.ini.mynote
                  COMMAND_ERROR_IS_FATAL ANY)
]=])
foreach(gone lorvan_pref/.KT202.part-0badc0de userDefaults.ini.part-0badc0de)
  if(EXISTS ${leftovers_config}/${gone})
    message(FATAL_ERROR "leftovers: expected ${gone} removed\n${leftovers_err}")
  endif()
endforeach()
foreach(kept lorvan_pref/.KT202.part-fee1900d lorvan_pref/notes.part-0badc0de.txt lorvan_pref/notes.txt.part-0123abcd
             userDefaults.ini.backup userDefaults.ini.mynote)
  if(NOT EXISTS ${leftovers_config}/${kept})
    message(FATAL_ERROR "leftovers: expected ${kept} to stay\n${leftovers_err}")
  endif()
endforeach()

# Settings files that are links to what the program never writes through, a folder and a pipe, with
# files of the user's beside them named like files aside: the links stay, and so does every file there.
run_with_fault(linked [=[
  set(home ${root}/home)
  file(MAKE_DIRECTORY ${home}/Photos)
  execute_process(COMMAND mkfifo ${home}/tablet.fifo COMMAND_ERROR_IS_FATAL ANY)
  file(CREATE_LINK ${home}/Photos ${CONFIG}/userDefaults.ini SYMBOLIC)
  file(CREATE_LINK ${home}/tablet.fifo ${CONFIG}/lorvan_pref/.KT202 SYMBOLIC)
  file(WRITE ${home}/Photos.part-0123abcd "the user's")
  file(WRITE ${home}/tablet.fifo.part-0123abcd "the user's")
  execute_process(COMMAND touch -d "2 hours ago" ${home}/Photos.part-0123abcd ${home}/tablet.fifo.part-0123abcd
                  COMMAND_ERROR_IS_FATAL ANY)
]=])
expect_kind(linked ${linked_config}/userDefaults.ini "symbolic link")
expect_kind(linked ${linked_config}/lorvan_pref/.KT202 "symbolic link")
foreach(kept Photos.part-0123abcd tablet.fifo.part-0123abcd)
  if(NOT EXISTS ${WORK}/linked/home/${kept})
    message(FATAL_ERROR "linked: expected ${kept} beside the link's target to stay\n${linked_err}")
  endif()
endforeach()

# A damaged file with five copies kept before and files of the user's named like copies: the oldest copy
# goes, the user's files are neither counted nor removed.
run_with_fault(pruned [=[
  file(WRITE ${CONFIG}/userDefaults.ini "[General\nLVAppLanguage\n")
  foreach(stamp 20200101T000000.000Z 20200101T000000.000Z-001 20210101T000000.000Z 20220101T000000.000Z
                20230101T000000.000Z)
    file(WRITE ${CONFIG}/userDefaults.ini.corrupt-${stamp} "kept before")
  endforeach()
  file(WRITE "${CONFIG}/userDefaults.ini.corrupt-0-my-notes.txt" "the user's")
  file(WRITE "${CONFIG}/userDefaults.ini.corrupt-20200101T000000.000Z (copy)" "the user's")
]=])
if(EXISTS ${pruned_config}/userDefaults.ini.corrupt-20200101T000000.000Z)
  message(FATAL_ERROR "pruned: expected the oldest copy removed\n${pruned_err}")
endif()
foreach(kept userDefaults.ini.corrupt-20200101T000000.000Z-001 "userDefaults.ini.corrupt-0-my-notes.txt"
             "userDefaults.ini.corrupt-20200101T000000.000Z (copy)")
  if(NOT EXISTS "${pruned_config}/${kept}")
    message(FATAL_ERROR "pruned: expected ${kept} to stay\n${pruned_err}")
  endif()
endforeach()
