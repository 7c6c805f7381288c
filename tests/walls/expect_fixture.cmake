# The include check on a small tree with known faults: it must fail and name exactly these
# file:line faults (the allowed includes in the tree stay unnamed).
execute_process(
  COMMAND ${QZ_CHECK} ${CMAKE_CURRENT_LIST_DIR}/fixture/src
          --order platform,ads,core,level,menus,gadgets,drift,rewards,presentation,app
          --desktop-only platform/render,platform/desktop
  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
file(READ ${CMAKE_CURRENT_LIST_DIR}/fixture/expected.txt expected)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the check exited ${rc} on the fixture (expected 1):\n${out}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the check named other faults than expected.\nexpected:\n${expected}\nfound:\n${out}")
endif()
