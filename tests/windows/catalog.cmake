# The catalog in the real DLL: read back under Wine with FormatMessageW, and the version resource.
add_wine_test(wine_catalog_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalog_test.cpp)
# The text files through Wine's Z: drive (the host's /); languages.inc from messages/.
target_compile_definitions(wine_catalog_test PRIVATE CATALOG_TEXTS_DIR="Z:${PROJECT_SOURCE_DIR}/messages/texts")
target_include_directories(wine_catalog_test PRIVATE ${PROJECT_SOURCE_DIR}/messages)
target_link_libraries(wine_catalog_test PRIVATE version)

# The host tool reads the DLL's resource back and compares every instance byte for byte with the
# one it builds from the text files, code page and LANGID order included. No Wine needed.
add_test(NAME catalog_dll_matches_texts COMMAND ${CATALOG_TOOL} verify --dll $<TARGET_FILE:systemlogger>)
