# The soname a shared library is known by at run time, read from the library's own dynamic
# section, for a library the program opens itself instead of linking it. The library's file
# is remembered, so that the package can depend on what provides it.
function(ardevo_soname out_var library)
    if(NOT CMAKE_OBJDUMP)
        message(FATAL_ERROR "objdump is needed to read the soname of ${library}")
    endif()
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${library}" OUTPUT_VARIABLE dump
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT dump MATCHES "SONAME +([^ \n]+)")
        message(FATAL_ERROR "no soname found in ${library}")
    endif()
    set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    # dpkg-shlibdeps sees only linked libraries; the package names these (ArdevoPackaging).
    get_filename_component(real "${library}" REALPATH)
    set_property(GLOBAL APPEND PROPERTY ARDEVO_OPENED_LIBRARIES "${real}")
endfunction()
