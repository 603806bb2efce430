# Turns the translators' text files in res/texts into one C++ source of the core at build time.
function(ardevo_generate_texts out)
    set(inputs ${ARGN})
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} "-DOUT=${out}" "-DINPUTS=${inputs}"
                -P ${PROJECT_SOURCE_DIR}/cmake/GenerateTexts.cmake
        DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/GenerateTexts.cmake
        COMMENT "Generating the text catalogue"
        VERBATIM)
endfunction()
