# Runs myrmex with bad arguments; passes when it exits with 2 and says what was wrong in one line.
foreach(args "run;--seconds;abc" "run;--scene;9" "run;--no-such-flag" "run;--scene;1;--size;6"
             "run;--size;1" "run;--scene;0;--report-every;5" "run;--scene;1;--report-every;x"
             "play;--size;2;--scene;0" "run;--scene;1;--seconds;0;--csv;/no/such/folder/r.csv"
             "bench;colony;--ants;0" "bench" "bench;colony;--csv;/no/such/folder/f.csv")
  execute_process(COMMAND ${EXE} --data-dir ${WORK} ${args} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 2)
    message(FATAL_ERROR "myrmex ${args}: exit ${code}, expected 2")
  endif()
  string(STRIP "${err}" err)
  string(FIND "${err}" "\n" newline)
  if(err STREQUAL "" OR NOT newline EQUAL -1)
    message(FATAL_ERROR "myrmex ${args}: expected one line on stderr, got '${err}'")
  endif()
endforeach()
