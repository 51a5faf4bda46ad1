# The Wine benchmark: a host program that loads the real DLL and measures Log against a floor
# built in the host. Windows build only; scripts/bench.sh runs it under wine64. Not a test.
add_executable(wine_bench ${CMAKE_CURRENT_LIST_DIR}/wine_bench.cpp)
target_include_directories(wine_bench PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}
    ${PROJECT_SOURCE_DIR}/tests/windows)
target_link_libraries(wine_bench PRIVATE advapi32)
target_link_options(wine_bench PRIVATE -static -municode)
add_dependencies(wine_bench systemlogger)
