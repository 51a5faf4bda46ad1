# systemlogger.dll and its two import libraries, for the architecture of the toolchain.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(SYSTEMLOGGER_MACHINE i386:x86-64)
else()
    set(SYSTEMLOGGER_MACHINE i386)
endif()

# The export list of this architecture (see systemlogger.def): x86_64 names have no decoration.
file(READ ${PROJECT_SOURCE_DIR}/systemlogger/systemlogger.def def)
string(REGEX REPLACE "(^|\n);[^\n]*" "" def "${def}")
string(STRIP "${def}" def)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    string(REGEX REPLACE "@[0-9]+" "" def "${def}")
endif()
set(SYSTEMLOGGER_DEF ${PROJECT_BINARY_DIR}/lib/systemlogger.def)
file(GENERATE OUTPUT ${SYSTEMLOGGER_DEF} CONTENT "${def}\n")

add_library(systemlogger SHARED ${SYSTEMLOGGER_SOURCES} ${SYSTEMLOGGER_DEF})
target_compile_definitions(systemlogger PRIVATE SYSTEMLOGGER_BUILD)
target_link_libraries(systemlogger PRIVATE mosskitw-4-0)
# Needs system DLLs only: the C++ runtime and winpthreads are linked in. No link time stamp,
# so that the same sources and SOURCE_DATE_EPOCH give the same bytes.
target_link_options(systemlogger PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # Exports the __stdcall names without their decoration.
    target_link_options(systemlogger PRIVATE -Wl,--kill-at)
endif()
set_target_properties(systemlogger PROPERTIES PREFIX "" OUTPUT_NAME systemlogger
    ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
systemlogger_add_resources(systemlogger)

# The import libraries, both made from the export list: libsystemlogger.dll.a for GNU linkers
# (in place of the linker's own, which on i686 drops the decoration from the symbols as well, so
# that a host's decorated references would not find them) and systemlogger.lib in the short
# import format for MSVC's linker. -k binds each decorated symbol to the undecorated export.
find_program(LLVM_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)
add_custom_command(TARGET systemlogger POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} -k -d ${SYSTEMLOGGER_DEF} -D systemlogger.dll -l $<TARGET_LINKER_FILE:systemlogger>
    COMMAND ${LLVM_DLLTOOL} -m ${SYSTEMLOGGER_MACHINE} -k -d ${SYSTEMLOGGER_DEF} -D systemlogger.dll
            -l ${PROJECT_BINARY_DIR}/lib/systemlogger.lib
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/lib
    VERBATIM)
