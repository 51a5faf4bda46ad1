# Distribution: the installed SDK used by hosts of their own.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(SL_ARCH x64)
else()
    set(SL_ARCH x86)
endif()

# Installs the SDK, reads systemlogger.lib back, builds a C++ host (CMake, find_package, the GNU
# import library) and a C host (clang-cl, lld-link, systemlogger.lib), and runs both under Wine.
add_test(NAME sdk_hosts_build_and_run
    COMMAND ${PROJECT_SOURCE_DIR}/tests/sdk/check_sdk.sh ${SL_ARCH} ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/sdk-test)
set_tests_properties(sdk_hosts_build_and_run PROPERTIES FIXTURES_REQUIRED wine
    ENVIRONMENT "SL_WINEPREFIX=${SL_WINEPREFIX}")

# Two builds of the DLL from the same sources and SOURCE_DATE_EPOCH give the same bytes.
add_test(NAME dll_builds_reproducibly
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/check_reproducible.sh ${CMAKE_TOOLCHAIN_FILE}
            ${PROJECT_BINARY_DIR}/reproducible)
set_tests_properties(dll_builds_reproducibly PROPERTIES TIMEOUT 900)

# scripts/sign.sh with a throwaway certificate; the signatures verify.
add_test(NAME dll_signs_and_verifies
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/check_signing.sh $<TARGET_FILE:systemlogger>
            ${PROJECT_BINARY_DIR}/signing)

# The sample host as an event viewer: every record rendered from the DLL's catalog, found
# through the registration, in each language the catalog has.
add_test(NAME demo_host_renders_records_as_a_viewer
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/check_viewer.sh ${WINE_RUN} $<TARGET_FILE:demo_host>
            ${PROJECT_SOURCE_DIR}/messages/texts
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set_tests_properties(demo_host_renders_records_as_a_viewer PROPERTIES FIXTURES_REQUIRED wine
    ENVIRONMENT "SL_WINEPREFIX=${SL_WINEPREFIX}")
