# Runs myrmex with bad arguments; each case passes when it exits with 2 and says what was wrong
# in one line on stderr, naming the fault. A case is "arguments => words of the message".
set(data "${WORK}/cli-usage-data")
set(cases
  "run --seconds abc => expected a number"
  "run --seconds inf => not a finite number"
  "run --seconds infinity => not a finite number"
  "run --seconds nan => not a finite number"
  "run --seconds 1e19 => not in range"
  "run --seconds -1 => not in range"
  "run --dt nan => not a finite number"
  "run --dt 0 => not in range"
  "run --dt 0x1p-4 => expected a number"
  "run --scene 1 --report-every inf => not a finite number"
  "run --scene 1 --report-every x => expected a number"
  "run --seed -1 => expected a seed"
  "run --seed 010 => leading 0"
  "run --seed 0x10 => leading 0"
  "run --seed 18446744073709551616 => not in range"
  "run --seed 1.5 => expected a seed"
  "run --seed => required"
  "run --dt => required"
  "run --scene 9 => not in range"
  "run --scene 01 => leading 0"
  "run --no-such-flag => no-such-flag"
  "run --scene 1 --size 6 => not in range"
  "run --size 1 => need --scene"
  "run --scene 0 --report-every 5 => need --scene"
  "play --size 2 --scene 0 => need --scene"
  "play --width 640.5 => not a whole number"
  "play --width 0x280 => leading 0"
  "play --width 99999999999999999999 => not in range"
  "play --height 1e3 => not a whole number"
  "screenshot --out x.png --frames 1.5 => not a whole number"
  "screenshot --out x.png --camera Bogus => Bogus"
  "screenshot --out x.png --camera Camera1 => --camera needs --scene"
  "run --scene 1 --seconds 0 --csv /no/such/folder/r.csv => CSV"
  "bench colony --ants 0 => not in range"
  "bench colony --seconds 4e7 => not in range"
  "bench colony --seconds inf => not a finite number"
  "bench colony --warmup inf => not a finite number"
  "bench colony --dt nan => not a finite number"
  "bench => subcommand"
  "run --load x_savegame.dat --scene 1 => --load takes its scene"
  "run --load x_savegame.dat --size 1 => --load takes its scene"
  "run --scene 1 --save-every 5 => --save-every needs --save"
  "run --save x_savegame.dat => --save needs a game"
  "play --continue a/b => a game's name"
  "play --save-name a/b => a game's name"
  "play --continue x --scene 2 => --continue takes its scene"
  "play --continue x --save-name y => drop --save-name"
  "play --demo --save-name y => --save-name needs a game scene"
  "play --save-name y => --save-name names a game"
  "save-check => FILE is required"
  "bench colony --csv /no/such/folder/f.csv => CSV"
)
foreach(case IN LISTS cases)
  string(REGEX REPLACE " => .*" "" args "${case}")
  string(REGEX REPLACE ".* => " "" expected "${case}")
  separate_arguments(args)
  execute_process(COMMAND ${EXE} --data-dir ${data} ${args} RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 2)
    message(FATAL_ERROR "myrmex ${args}: exit ${code}, expected 2")
  endif()
  string(STRIP "${err}" err)
  string(FIND "${err}" "\n" newline)
  string(FIND "${err}" "${expected}" named)
  if(err STREQUAL "" OR NOT newline EQUAL -1 OR named EQUAL -1)
    message(FATAL_ERROR "myrmex ${args}: expected one line on stderr naming '${expected}', got '${err}'")
  endif()
endforeach()

# The data folder: refused when empty, unset or holding others' files, each in one line.
set(foreign_dir "${WORK}/cli-foreign-folder")
file(MAKE_DIRECTORY "${foreign_dir}")
file(WRITE "${foreign_dir}/someone-elses.txt" "keep")
set(no_home ${CMAKE_COMMAND} -E env --unset=HOME --unset=XDG_DATA_HOME --unset=TMPDIR)
foreach(kind empty foreign unset)
  if(kind STREQUAL "empty")
    execute_process(COMMAND ${EXE} --data-dir "" run --seconds 0
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  elseif(kind STREQUAL "foreign")
    execute_process(COMMAND ${EXE} --data-dir ${foreign_dir} run --seconds 0
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  else()
    execute_process(COMMAND ${no_home} ${EXE} run --seconds 0
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
  string(STRIP "${err}" err)
  string(FIND "${err}" "\n" newline)
  if(NOT code EQUAL 2 OR err STREQUAL "" OR NOT newline EQUAL -1)
    message(FATAL_ERROR "data folder ${kind}: exit ${code}, stderr '${err}'; expected 2 and one line")
  endif()
endforeach()
file(GLOB foreign_files RELATIVE "${foreign_dir}" "${foreign_dir}/*" "${foreign_dir}/.*")
if(NOT foreign_files STREQUAL "someone-elses.txt")
  message(FATAL_ERROR "a refused folder was written to: ${foreign_files}")
endif()

# --data-dir after the sub-command works too, and the sub-command's help lists it.
set(after "${WORK}/cli-data-after")
file(REMOVE_RECURSE "${after}")
execute_process(COMMAND ${EXE} run --data-dir ${after} --seconds 0 RESULT_VARIABLE code
                ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT code EQUAL 0 OR NOT EXISTS "${after}/.myrmex-data")
  message(FATAL_ERROR "run --data-dir after the sub-command: exit ${code}, '${err}'")
endif()
execute_process(COMMAND ${EXE} play --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT help MATCHES "--data-dir")
  message(FATAL_ERROR "play --help does not list --data-dir:\n${help}")
endif()
