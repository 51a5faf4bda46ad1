# Runs COMMAND with ARGS ('|' between arguments) and checks its exit status (STATUS, default 1) and that its
# standard output and error, together, match the regular expression EXPECT.
if(NOT DEFINED STATUS)
    set(STATUS 1)
endif()
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${COMMAND} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
    message(FATAL_ERROR "output does not match: ${EXPECT}\n${out}${err}")
endif()
