# cmake -DOUT=file.cpp -DINPUTS="a.txt;b.txt" -P GenerateTexts.cmake
cmake_minimum_required(VERSION 3.25)
#
# Each input: a line "language<TAB>N", then lines "id<TAB>text". "\n" in a text is a line break,
# "\\" a backslash; lines starting with # and empty lines are skipped. Texts are UTF-8.
set(body "")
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
file(WRITE "${OUT}.tmp" "${source}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
