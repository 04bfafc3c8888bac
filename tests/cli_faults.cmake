# Faults around a run: write errors end with exit 1 and the reason in one line, SIGINT/SIGTERM
# end a headless run with its report and 130/143, and a killed run's log holds its session.
set(data "${WORK}/cli-faults-data")

function(expect_one_line what err words)
  string(STRIP "${err}" err)
  string(FIND "${err}" "\n" newline)
  string(FIND "${err}" "${words}" named)
  if(NOT newline EQUAL -1 OR named EQUAL -1)
    message(FATAL_ERROR "${what}: expected one line on stderr naming '${words}', got '${err}'")
  endif()
endfunction()

# A full disk: the CSV, and (with a display) the screenshot.
execute_process(COMMAND ${EXE} --data-dir ${data} run --scene 1 --size 0 --seconds 0 --csv /dev/full
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
string(REGEX REPLACE "\\[[^\n]*\\] \\[info\\][^\n]*\n" "" err "${err}")
if(NOT code EQUAL 1)
  message(FATAL_ERROR "--csv /dev/full: exit ${code}, expected 1")
endif()
expect_one_line("--csv /dev/full" "${err}" "No space left on device")
if(DEFINED ENV{DISPLAY})
  # Without leak checks, as for the window run below: at exit the checker walks the thread
  # storage the GL driver leaves behind and may crash on it.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                          ${EXE} --data-dir ${data} screenshot --out /dev/full --width 64 --height 64
                          --frames 1
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "\\[[^\n]*\\] \\[info\\][^\n]*\n" "" err "${err}")
  string(REGEX REPLACE "\n=+\n==[0-9]+==ERROR: LeakSanitizer.*" "" err "${err}")
  if(NOT code EQUAL 1 OR out MATCHES "wrote")
    message(FATAL_ERROR "screenshot --out /dev/full: exit ${code}, '${out}'; expected 1, no 'wrote'")
  endif()
  expect_one_line("screenshot --out /dev/full" "${err}" "No space left on device")

  # No sound card: one log line says the game is silent, and ALSA adds none of its own.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                          ${EXE} play --data-dir ${data} --seconds 1 --width 800 --height 600
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR err MATCHES "ALSA lib"
     OR NOT (err MATCHES "the game is silent" OR err MATCHES "audio on"))
    message(FATAL_ERROR "play without a sound card: exit ${code}, stderr '${err}'")
  endif()
endif()

# The log on a full disk.
set(full_log "${WORK}/cli-faults-full-log")
file(REMOVE_RECURSE "${full_log}")
file(MAKE_DIRECTORY "${full_log}")
file(TOUCH "${full_log}/.myrmex-data")
file(CREATE_LINK /dev/full "${full_log}/myrmex.log" SYMBOLIC)
execute_process(COMMAND ${EXE} --data-dir ${full_log} run --scene 1 --size 0 --seconds 1
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "cannot write the log: .*No space left on device")
  message(FATAL_ERROR "log on /dev/full: exit ${code}, '${err}'; expected 1 and the reason")
endif()

# Stopped by a signal: the report so far, then 128 + the signal.
foreach(signal INT TERM)
  execute_process(COMMAND timeout --preserve-status -s ${signal} 3
                          ${EXE} --data-dir ${data} run --headless --seconds 1e8
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(signal STREQUAL "INT")
    set(expected 130)
  else()
    set(expected 143)
  endif()
  if(NOT code EQUAL expected OR NOT out MATCHES "frames: [1-9].*state hash: "
     OR NOT err MATCHES "stopped by SIG${signal}")
    message(FATAL_ERROR "SIG${signal}: exit ${code}, stdout '${out}', stderr '${err}'")
  endif()
endforeach()

# Killed outright: what it logged more than a second before is in the file.
set(killed "${WORK}/cli-faults-killed")
file(REMOVE_RECURSE "${killed}")
execute_process(COMMAND timeout -s KILL 15 ${EXE} --data-dir ${killed} run --scene 1 --size 0
                        --seconds 1e8
                OUTPUT_QUIET ERROR_QUIET)
file(READ "${killed}/myrmex.log" log)
if(NOT log MATCHES "navigation mesh")
  message(FATAL_ERROR "the killed run's log holds nothing of its start: '${log}'")
endif()
