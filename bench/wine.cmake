# The Wine benchmark: a host program that loads the real DLL and measures Log against a floor
# built in the host and beside spdlog's event-log sink. Windows build only; scripts/bench.sh runs
# it under wine64. Not a test.
#
# The peer is used header-only, from Debian's libspdlog-dev and libfmt-dev (scripts/setup.sh
# installs them). Their two header trees are copied into a directory of their own in the build,
# so that the mingw compiler finds them without the rest of the Linux system headers.
set(PEER_HEADERS /usr/include/spdlog /usr/include/fmt)
foreach(tree ${PEER_HEADERS})
    if(NOT EXISTS ${tree})
        message(FATAL_ERROR "${tree} is missing: scripts/setup.sh installs libspdlog-dev and libfmt-dev")
    endif()
endforeach()
set(PEER_INCLUDE ${PROJECT_BINARY_DIR}/peer-include)
file(COPY ${PEER_HEADERS} DESTINATION ${PEER_INCLUDE})

add_executable(wine_bench ${CMAKE_CURRENT_LIST_DIR}/wine_bench.cpp)
target_include_directories(wine_bench PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}
    ${PROJECT_SOURCE_DIR}/tests/windows)
# Their own warnings are not ours to fix: the trees are system headers to this build.
target_include_directories(wine_bench SYSTEM PRIVATE ${PEER_INCLUDE})
# Header-only spdlog over header-only fmt, with the sink writing through ReportEventW.
target_compile_definitions(wine_bench PRIVATE FMT_HEADER_ONLY SPDLOG_WCHAR_TO_UTF8_SUPPORT)
target_link_libraries(wine_bench PRIVATE advapi32)
target_link_options(wine_bench PRIVATE -static -municode)
add_dependencies(wine_bench systemlogger)
