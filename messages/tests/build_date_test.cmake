# Checks build_date.cmake: SOURCE_DATE_EPOCH gives the date in UTC as YYYY/MM/DD:HH:MM:SS.
# Run as: cmake -DSCRIPT=<build_date.cmake> -DOUT=<file> -P build_date_test.cmake
foreach(case "0=1970/01/01:00:00:00" "86399=1970/01/01:23:59:59" "1709251199=2024/02/29:23:59:59")
    string(REPLACE "=" ";" pair "${case}")
    list(GET pair 0 epoch)
    list(GET pair 1 expected)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                    ${CMAKE_COMMAND} -DOUT=${OUT} -P ${SCRIPT} RESULT_VARIABLE status)
    file(READ ${OUT} header)
    if(NOT status EQUAL 0 OR NOT header STREQUAL "#define CATALOG_BUILD_DATE \"${expected}\"\n")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH=${epoch}: status ${status}, wrote: ${header}")
    endif()
endforeach()
