# Adds every folder below the calling one that has a CMakeLists.txt: tools, tests and benchmarks
# are one folder each, and a new one needs no line elsewhere.
function(ardevo_add_subdirectories)
    file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(dir IN LISTS entries)
        if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()
