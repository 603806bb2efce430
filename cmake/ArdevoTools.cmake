# A tool is a static library of its flow, which tests link and drive directly, and a small
# program over it. The library's headers are included by their names in the tool's folder.
#   ardevo_add_tool(program LIBRARY name SOURCES ... MAIN ... [LINK ...])
function(ardevo_add_tool program)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "LIBRARY" "SOURCES;MAIN;LINK")
    add_library(${arg_LIBRARY} STATIC ${arg_SOURCES})
    target_include_directories(${arg_LIBRARY} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${arg_LIBRARY} PUBLIC ${arg_LINK} PRIVATE ardevo_build_flags)
    add_executable(${program} ${arg_MAIN})
    target_link_libraries(${program} PRIVATE ${arg_LIBRARY} ardevo_build_flags)
endfunction()
