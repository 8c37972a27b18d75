# Run at build time: writes the completion script of velmora-cli for one
# shell. cmake -DPROGRAM=... -DSHELL_NAME=bash -DOUT=... -P Completion.cmake
execute_process(COMMAND ${PROGRAM} --completion ${SHELL_NAME} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${PROGRAM} --completion ${SHELL_NAME} failed: ${status}")
endif()
