add_wine_test(wine_lifecycle_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/lifecycle_test.cpp)
# Loading and freeing the DLL: its own process, so that nothing else holds the DLL loaded.
add_wine_test(wine_loader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/loader_test.cpp)

# Log through the real ReportEventW: Wine prints each call and its strings on debug channels.
add_executable(log_host ${CMAKE_CURRENT_LIST_DIR}/log_host.cpp)
target_include_directories(log_host PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
target_link_options(log_host PRIVATE -static -municode)
add_dependencies(log_host systemlogger)
add_test(NAME wine_log_reaches_reportevent
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_log_channel.sh ${WINE_RUN} $<TARGET_FILE:log_host>
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set_tests_properties(wine_log_reaches_reportevent PROPERTIES FIXTURES_REQUIRED wine
    ENVIRONMENT "${WINE_ENVIRONMENT}")

add_test(NAME dll_export_and_import_tables
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_dll_tables.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:systemlogger> ${SL_PE_FORMAT})
