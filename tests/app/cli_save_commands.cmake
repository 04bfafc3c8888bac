# The save commands' answers: save-check's inventory and its skipped lines, and the clear
# messages (one line on stderr) for files that are missing, unreadable or not saves at all.
set(data "${WORK}/cli-save-commands-data")
file(REMOVE_RECURSE "${data}")
file(MAKE_DIRECTORY "${data}")

function(expect_one_line what err words)
  string(REGEX REPLACE "\\[[^\n]*\\] \\[[a-z]+\\][^\n]*\n" "" err "${err}")
  string(STRIP "${err}" err)
  string(FIND "${err}" "\n" newline)
  string(FIND "${err}" "${words}" named)
  if(NOT newline EQUAL -1 OR named EQUAL -1)
    message(FATAL_ERROR "${what}: expected one line on stderr naming '${words}', got '${err}'")
  endif()
endfunction()

# exit code, and the one line on stderr, for each case
function(expect_failure what expected words)
  execute_process(COMMAND ${EXE} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT code EQUAL expected)
    message(FATAL_ERROR "${what}: exit ${code}, expected ${expected}\n${out}\n${err}")
  endif()
  expect_one_line("${what}" "${err}" "${words}")
endfunction()

set(good "${data}/good_savegame.dat")
execute_process(COMMAND ${EXE} --data-dir ${data} run --headless --scene 2 --size 0 --seconds 3
                        --dt 0.1 --save ${good}
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "a new game's save: exit ${code}\n${err}")
endif()

# A whole save: its records by tag, nothing skipped.
execute_process(COMMAND ${EXE} save-check ${good} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "scene 2, mode 0" OR NOT out MATCHES "\n  q: 1\n"
   OR NOT out MATCHES "\n  a: 12\n" OR NOT out MATCHES "every line reads")
  message(FATAL_ERROR "save-check of a size-0 world: exit ${code}\n${out}\n${err}")
endif()

# Lines a load skips, each with its number: a bad position, an unknown tag (ignored), a short wall.
file(READ "${good}" text)
set(damaged "${data}/damaged_savegame.dat")
file(WRITE "${damaged}" "${text}a;x;2;3;1;False\nzz;1;2;3\nwall;1;2\n")
file(STRINGS "${good}" lines)
list(LENGTH lines count)
math(EXPR bad_position "${count} + 1")
math(EXPR unknown "${count} + 2")
math(EXPR short_wall "${count} + 3")
execute_process(COMMAND ${EXE} save-check ${damaged} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT out MATCHES "line ${bad_position} skipped: [^\n]+"
   OR NOT out MATCHES "line ${unknown} skipped: [^\n]*zz" OR NOT out MATCHES "line ${short_wall} skipped: [^\n]+"
   OR NOT out MATCHES "3 lines skipped")
  message(FATAL_ERROR "save-check of a damaged save: exit ${code}\n${out}\n${err}")
endif()

# Files that are no saves.
set(headless "${data}/headless_savegame.dat")
file(WRITE "${headless}" "Saved on Sunday\np;1;2;3;1;1\n")
expect_failure("save-check, a missing file" 1 "missing_savegame.dat"
               save-check ${data}/missing_savegame.dat)
expect_failure("save-check, a folder" 1 "${data}" save-check ${data})
execute_process(COMMAND ${EXE} save-check ${headless} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT out MATCHES "line 1 skipped: [^\n]+")
  message(FATAL_ERROR "save-check of a file with a bad first line: exit ${code}\n${out}\n${err}")
endif()

# Continuing them.
expect_failure("run --load, a missing file" 1 "No such file"
               --data-dir ${data} run --headless --load ${data}/missing_savegame.dat --seconds 0)
expect_failure("run --load, a bad first line" 1 "cannot continue"
               --data-dir ${data} run --headless --load ${headless} --seconds 0)
# a save into a folder that is not there fails, and says nothing was saved
execute_process(COMMAND ${EXE} --data-dir ${data} run --headless --load ${good} --seconds 0
                        --save ${data}/gone/again_savegame.dat
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR out MATCHES "saved " OR NOT err MATCHES "cannot save")
  message(FATAL_ERROR "run --save into a missing folder: exit ${code}\n${out}\n${err}")
endif()
