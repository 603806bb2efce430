# Turns the translators' text files in res/texts into one C++ source of the core at build time,
# and the names file into the header of named text ids.
function(ardevo_generate_texts out header names)
    set(inputs ${ARGN})
    add_custom_command(
        OUTPUT ${out} ${header}
        COMMAND ${CMAKE_COMMAND} "-DOUT=${out}" "-DINPUTS=${inputs}" "-DNAMES=${names}"
                "-DHEADER=${header}" -P ${PROJECT_SOURCE_DIR}/cmake/GenerateTexts.cmake
        DEPENDS ${inputs} ${names} ${PROJECT_SOURCE_DIR}/cmake/GenerateTexts.cmake
                ${PROJECT_SOURCE_DIR}/cmake/NamedIds.cmake
        COMMENT "Generating the text catalogue"
        VERBATIM)
endfunction()
