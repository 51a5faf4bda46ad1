# The installed systemlogger SDK: the imported target systemlogger::systemlogger, linked through
# the import library (systemlogger.lib for MSVC, libsystemlogger.dll.a for GNU linkers).
get_filename_component(_systemlogger_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET systemlogger::systemlogger)
    add_library(systemlogger::systemlogger SHARED IMPORTED)
    if(MSVC)
        set(_systemlogger_implib systemlogger.lib)
    else()
        set(_systemlogger_implib libsystemlogger.dll.a)
    endif()
    set_target_properties(systemlogger::systemlogger PROPERTIES
        IMPORTED_LOCATION "${_systemlogger_prefix}/bin/systemlogger.dll"
        IMPORTED_IMPLIB "${_systemlogger_prefix}/lib/${_systemlogger_implib}"
        INTERFACE_INCLUDE_DIRECTORIES "${_systemlogger_prefix}/include")
    unset(_systemlogger_implib)
endif()
unset(_systemlogger_prefix)
