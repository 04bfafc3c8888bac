# Saves killed outright: a game that saves every frame is killed with SIGKILL at a random moment
# after its first save, again and again. After every kill the last save is whole (save-check reads every line of it and
# finds the whole world), and whatever temporary the killed writer left is gone once the game has
# started again.
set(data "${WORK}/cli-save-kills-data")
file(REMOVE_RECURSE "${data}")
set(save "${data}/kill_savegame.dat")
set(kills 50)

# the whole world: the header's records that every game has, and its ants
function(expect_whole_save when)
  execute_process(COMMAND ${EXE} save-check ${save} RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${when}: save-check exit ${code}\n${out}\n${err}")
  endif()
  foreach(tag p q chpos fch fchl fchp fchlp stc)
    if(NOT out MATCHES "\n  ${tag}: 1\n")
      message(FATAL_ERROR "${when}: the save has no single '${tag}' record:\n${out}")
    endif()
  endforeach()
  if(NOT out MATCHES "\n  a: 100\n")
    message(FATAL_ERROR "${when}: the save does not hold the colony's 100 ants:\n${out}")
  endif()
endfunction()

function(temporaries out)
  file(GLOB found LIST_DIRECTORIES false "${data}/.kill_savegame.dat?*")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# the first save, and the navigation cache, so that later starts reach their saves quickly
execute_process(COMMAND ${EXE} --data-dir ${data} run --headless --scene 1 --size 3 --seconds 3
                        --dt 0.1 --save ${save}
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the first save: exit ${code}\n${err}")
endif()
expect_whole_save("the first save")

set(left_before "")
set(mid_write 0)
foreach(kill RANGE 1 ${kills})
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/kill_while_saving.sh ${save}
                          ${EXE} --data-dir ${data} run --headless --scene 1 --size 3
                          --seconds 1e8 --dt 0.1 --save ${save} --save-every 0.1
                  RESULT_VARIABLE code OUTPUT_VARIABLE after)
  string(STRIP "${after}" after)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kill ${kill}: ${after}")
  endif()
  expect_whole_save("kill ${kill}, ${after}")
  temporaries(left)
  # the run had started its game, and a start clears what killed writers left
  foreach(old IN LISTS left_before)
    if(EXISTS "${old}")
      message(FATAL_ERROR "after kill ${kill}: ${old}, left by the run before, is still there")
    endif()
  endforeach()
  if(left)
    math(EXPR mid_write "${mid_write} + 1")
  endif()
  set(left_before "${left}")
endforeach()
message(STATUS "${kills} kills, ${mid_write} of them in the middle of a save")

# a start that is let finish clears what the last kill left
execute_process(COMMAND ${EXE} --data-dir ${data} run --headless --load ${save} --seconds 0
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
temporaries(left)
if(NOT code EQUAL 0 OR left)
  message(FATAL_ERROR "the start after the kills: exit ${code}, temporaries '${left}'\n${err}")
endif()
