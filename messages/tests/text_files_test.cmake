# Checks text_files.cmake: the text files of a directory are its <tag>.txt files, and any other
# name stops the configure. Run as: cmake -DSCRIPT=<text_files.cmake> -DLANGUAGES=<languages.inc>
#   -DWORK=<scratch dir> -P text_files_test.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/driver.cmake "include(${SCRIPT})\n"
    "catalog_text_files(files \${DIR} ${LANGUAGES})\nlist(JOIN files \" \" files)\n"
    "message(STATUS \"files: \${files}\")\n")
# <case>=<entries, ','-separated; a trailing '/' makes a directory>=<what the run must print>
foreach(case "good=en-US.txt,ja-JP.txt,.ja-JP.txt.swp=files: ${WORK}/good/en-US.txt ${WORK}/good/ja-JP.txt"
             "upper=en-US.txt,ja-JP.TXT=${WORK}/upper/ja-JP.TXT is not the text file of a language"
             "underscore=en-US.txt,ja_JP.txt=${WORK}/underscore/ja_JP.txt is not the text file"
             "other=en-US.txt,notes.md=${WORK}/other/notes.md is not the text file"
             "directory=en-US.txt,fr-FR.txt/=${WORK}/directory/fr-FR.txt is not the text file")
    string(REPLACE "=" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 entries)
    list(GET parts 2 expected)
    string(REPLACE "," ";" entries "${entries}")
    foreach(entry IN LISTS entries)
        if(entry MATCHES "/$")
            file(MAKE_DIRECTORY ${WORK}/${name}/${entry})
        else()
            file(WRITE ${WORK}/${name}/${entry} "")
        endif()
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -DDIR=${WORK}/${name} -P ${WORK}/driver.cmake
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REGEX REPLACE "[ \n]+" " " all "${out}${err}")   # CMake wraps its messages
    string(FIND "${all}" "${expected}" at)
    # Only "good" configures; every other case stops it.
    if(name STREQUAL "good")
        set(wrong_status NOT status EQUAL 0)
    else()
        set(wrong_status status EQUAL 0)
    endif()
    if(${wrong_status} OR at EQUAL -1)
        message(FATAL_ERROR "${name}: status ${status}, expected '${expected}' in: ${all}")
    endif()
endforeach()
