# cmake -DOUT=file.cpp -DINPUTS="a.txt;b.txt" [-DNAMES=names.txt -DHEADER=text_ids.h] -P GenerateTexts.cmake
cmake_minimum_required(VERSION 3.25)
#
# Each input: a line "language<TAB>N", then lines "id<TAB>text". "\n" in a text is a line break,
# "\\" a backslash; lines starting with # and empty lines are skipped. Texts are UTF-8.
# NAMES: lines "id<TAB>namespace<TAB>name", written to HEADER as constants, so that the code
# names a text without repeating its number; an id every input lacks is refused.

include(${CMAKE_CURRENT_LIST_DIR}/NamedIds.cmake)

set(body "")
set(all_ids "")
foreach(input IN LISTS INPUTS)
    file(READ "${input}" content)
    # Semicolons would split CMake lists; park them while the file is cut into lines.
    string(REPLACE ";" "@ARDEVO_SEMICOLON@" content "${content}")
    string(REPLACE "\r" "" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(language "")
    set(seen "")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        if(line MATCHES "^language\t([0-9]+)$")
            set(language ${CMAKE_MATCH_1})
            continue()
        endif()
        if(NOT line MATCHES "^([0-9]+)\t(.*)$")
            message(FATAL_ERROR "${input}:${number}: expected an id, a tab and a text")
        endif()
        set(id ${CMAKE_MATCH_1})
        set(text "${CMAKE_MATCH_2}")
        if(language STREQUAL "")
            message(FATAL_ERROR "${input}:${number}: the language line must come first")
        endif()
        if(id IN_LIST seen)
            message(FATAL_ERROR "${input}:${number}: id ${id} is given twice")
        endif()
        list(APPEND seen ${id})
        list(APPEND all_ids ${id})
        string(REPLACE "@ARDEVO_SEMICOLON@" ";" text "${text}")
        string(REPLACE "\\\\" "@ARDEVO_BACKSLASH@" text "${text}")
        string(REPLACE "\\n" "\n" text "${text}")
        string(REPLACE "@ARDEVO_BACKSLASH@" "\\" text "${text}")
        if(text MATCHES "\\)ardevo\"")
            message(FATAL_ERROR "${input}:${number}: the text may not contain )ardevo\"")
        endif()
        string(APPEND body "    {${language}, ${id}, R\"ardevo(${text})ardevo\"},\n")
    endforeach()
endforeach()

set(source "// Generated from res/texts by cmake/GenerateTexts.cmake. Edit the text files, not this one.
#include \"app/text_table.h\"

namespace ardevo::detail {

const TextEntry kTextTable[] = {
${body}};

const std::size_t kTextTableSize = sizeof(kTextTable) / sizeof(kTextTable[0]);

}  // namespace ardevo::detail
")
write_if_changed("${OUT}" "${source}")

if(NOT DEFINED NAMES)
    return()
endif()
set(GENERATOR_NAME GenerateTexts.cmake)
write_named_ids("${NAMES}" "${HEADER}" TextId app/texts.h "${all_ids}" text)
