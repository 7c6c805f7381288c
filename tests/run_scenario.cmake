# Runs one scenario script against a fresh data directory.
file(REMOVE_RECURSE ${QZ_WORK})
file(MAKE_DIRECTORY ${QZ_WORK})
execute_process(COMMAND ${QZ_BIN} --headless --script ${QZ_SCRIPT} --data-dir ${QZ_WORK} --seed 1
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${QZ_SCRIPT} failed (exit ${rc})")
endif()
