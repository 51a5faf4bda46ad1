# catalog_text_files(<out-var> <texts-dir> <languages.inc>)
# Sets <out-var> to the text files of <texts-dir>. Every entry there is <tag>.txt for a tag of
# languages.inc; any other name (ja-JP.TXT, ja_JP.txt, notes.md) is an error of the configure,
# never a file silently left out. Hidden files (names beginning with '.') are an editor's or
# version control's, never texts. The glob is redone at every build, so a file added later
# reconfigures.
function(catalog_text_files out dir languages)
    file(STRINGS ${languages} lines REGEX "^CATALOG_LANGUAGE\\(\"")
    set(names "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^CATALOG_LANGUAGE\\(\"([^\"]+)\".*" "\\1.txt" name "${line}")
        list(APPEND names ${name})
    endforeach()
    if(CMAKE_SCRIPT_MODE_FILE)
        file(GLOB entries LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
    else()
        file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
    endif()
    set(files "")
    foreach(name IN LISTS entries)
        if(name MATCHES "^\\.")
            continue()
        endif()
        list(FIND names "${name}" known)
        if(known EQUAL -1 OR IS_DIRECTORY ${dir}/${name})
            message(SEND_ERROR "${dir}/${name} is not the text file of a language: the files are named "
                "<tag>.txt for a tag of ${languages}")
        else()
            list(APPEND files ${dir}/${name})
        endif()
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()
