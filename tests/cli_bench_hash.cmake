# The colony bench prints its figures and writes the measured frames as CSV; it runs the same
# colony for the same seed, and another for another seed.
function(bench_hash seed out)
  execute_process(COMMAND ${EXE} --data-dir ${WORK}/cli-bench-data bench colony --ants 40 --warmup 1 --seconds 1
                          --seed ${seed} ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "exit ${code}: ${err}")
  endif()
  if(NOT text MATCHES "state hash after the measured frames: ([0-9a-f]+)")
    message(FATAL_ERROR "no state hash in:\n${text}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${out}_text "${text}" PARENT_SCOPE)
endfunction()
set(csv "${WORK}/bench_frames.csv")
file(REMOVE "${csv}")
bench_hash(5 first --csv ${csv})
foreach(line "40 ants \\(28 foragers, 12 nest ants\\)" "frames: 60 measured after 1.0 s"
             "placing: [0-9.]+ s, [0-9.]+ us per ant; their first frame [0-9.]+ s"
             "ms per frame: median [0-9.]+, mean [0-9.]+, 95th percentile [0-9.]+"
             "us per ant per frame: [0-9.]+ \\(median\\)" "live pheromone markers: [0-9]+"
             "frames with a fixed step: [1-9][0-9]*, mean [0-9.]+ ms; without: [1-9][0-9]*, mean [0-9.]+ ms"
             "live physics objects: [0-9]+ colliders, [0-9]+ bodies"
             "navigation agents in use: [0-9]+" "memory: peak resident [0-9.]+ MB, [0-9.]+ KB per ant"
             "brains and motors +[0-9.]+ ms")
  if(NOT first_text MATCHES "${line}")
    message(FATAL_ERROR "no \"${line}\" in:\n${first_text}")
  endif()
endforeach()
file(STRINGS "${csv}" rows)
list(LENGTH rows lines)
list(GET rows 0 header)
if(NOT header STREQUAL "frame,simulated_seconds,ms" OR NOT lines EQUAL 61)
  message(FATAL_ERROR "expected a header and 60 frames, got ${lines} lines under ${header}")
endif()
bench_hash(5 again)
bench_hash(6 other)
if(NOT first STREQUAL again)
  message(FATAL_ERROR "seed 5 gave ${first}, then ${again}")
endif()
if(first STREQUAL other)
  message(FATAL_ERROR "seeds 5 and 6 both gave ${first}")
endif()
# Both meadows in one run: the first is the default one with the scene's insects, the second
# has none, and the two frame costs stand side by side.
bench_hash(5 both --insects both)
string(REGEX MATCHALL "state hash after the measured frames: [0-9a-f]+" hashes "${both_text}")
list(LENGTH hashes passes)
list(GET hashes 0 alive)
list(GET hashes -1 none)
if(NOT passes EQUAL 2 OR NOT alive MATCHES "${first}$" OR none MATCHES "${first}$")
  message(FATAL_ERROR "expected the default colony, then another without insects:\n${both_text}")
endif()
if(NOT both_text MATCHES "insects alive vs none \\(7 vs 0 insects\\), ms per frame:\n  median [0-9.]+ vs [0-9.]+ \\([-+][0-9.]+ %\\)")
  message(FATAL_ERROR "no side-by-side figures in:\n${both_text}")
endif()
