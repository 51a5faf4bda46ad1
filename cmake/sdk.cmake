# `cmake --install` lays out the SDK of this architecture:
#   bin/systemlogger.dll
#   include/systemlogger/systemlogger.h
#   lib/libsystemlogger.dll.a, lib/systemlogger.lib, lib/systemlogger.def
#   lib/cmake/systemlogger/   find_package(systemlogger CONFIG) gives systemlogger::systemlogger
include(CMakePackageConfigHelpers)
install(TARGETS systemlogger RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES ${PROJECT_SOURCE_DIR}/systemlogger/systemlogger.h DESTINATION include/systemlogger)
install(FILES ${SYSTEMLOGGER_DEF} ${PROJECT_BINARY_DIR}/lib/systemlogger.lib DESTINATION lib)
# The version check also refuses an SDK of the other architecture (pointer size).
write_basic_package_version_file(${PROJECT_BINARY_DIR}/systemloggerConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/systemloggerConfig.cmake
    ${PROJECT_BINARY_DIR}/systemloggerConfigVersion.cmake DESTINATION lib/cmake/systemlogger)
