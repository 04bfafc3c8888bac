# A real game's round trip: a size-1 world played for 30 simulated minutes and saved, then
# loaded by a fresh process and saved again the moment its load is done. The two files are the
# same byte for byte, and the loaded colony's report is the saved one's (its counts, its stock,
# its kills). The frame time is 0.1 s: at 1/60 s the same 30 minutes give the same colony but
# take the sanitized build over a minute and a half.
set(data "${WORK}/cli-round-trip-data")
file(REMOVE_RECURSE "${data}")
set(first "${data}/first_savegame.dat")
set(second "${data}/second_savegame.dat")

execute_process(COMMAND ${EXE} --data-dir ${data} run --headless --scene 1 --size 1
                        --seconds 1800 --seed 3 --dt 0.1 --save ${first} --csv ${data}/first.csv
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "saved ")
  message(FATAL_ERROR "the first run: exit ${code}\n${out}\n${err}")
endif()
execute_process(COMMAND ${EXE} --data-dir ${data} run --headless --load ${first} --seconds 0
                        --save ${second} --csv ${data}/second.csv
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "saved ")
  message(FATAL_ERROR "the loaded run: exit ${code}\n${out}\n${err}")
endif()

file(READ "${first}" saved)
file(READ "${second}" resaved)
if(NOT saved STREQUAL resaved)
  execute_process(COMMAND diff ${first} ${second} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "the loaded game saves another file:\n${difference}")
endif()
# a world worth the name: the queen, the player, ants of both kinds, stored food
foreach(tag "p" "q" "chpos" "stc")
  if(NOT saved MATCHES "\n${tag};")
    message(FATAL_ERROR "the save holds no '${tag}' record:\n${saved}")
  endif()
endforeach()
string(REGEX MATCHALL "\na;[^;\n]*;[^;\n]*;[^;\n]*;1;" nest_ants "${saved}")
string(REGEX MATCHALL "\na;[^;\n]*;[^;\n]*;[^;\n]*;0;" foragers "${saved}")
string(REGEX MATCHALL "\nf[apb];" stored "${saved}")
if(NOT nest_ants OR NOT foragers OR NOT stored)
  message(FATAL_ERROR "the save lacks nest ants, foragers or stored food:\n${saved}")
endif()

# The report's columns: time, then the census, then what the ticker has seen (which a save does
# not keep, nor the running time). Everything between is compared.
function(census csv out)
  file(STRINGS "${csv}" rows)
  list(GET rows 0 header)
  list(GET rows -1 last)
  string(REPLACE "," ";" names "${header}")
  string(REPLACE "," ";" values "${last}")
  set(kept "")
  foreach(name value IN ZIP_LISTS names values)
    if(NOT name MATCHES "^(time|eggs_laid|larvae_hatched|adults_emerged)$")
      list(APPEND kept "${name}=${value}")
    endif()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()
census("${data}/first.csv" before)
census("${data}/second.csv" after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the loaded colony differs from the saved one:\nsaved  ${before}\nloaded ${after}")
endif()
