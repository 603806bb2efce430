# Turns a names file into a header of constants, so that code names an id without repeating its
# number. Each line: the id, one tab, the C++ namespace, one tab, the name; lines starting with #
# and empty lines are skipped. Shared by the text catalogue and the dialogs' control ids.

# Writes `content` to `path` only when it changed, so that what includes it is not rebuilt.
function(write_if_changed path content)
    file(WRITE "${path}.tmp" "${content}")
    file(COPY_FILE "${path}.tmp" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${path}.tmp")
endfunction()

# Writes `header` from `names`: constants of type `type`, after `#include` of `include`.
# `known` lists the ids a name may give, or is "*" for any; `what` says in a refusal what the
# ids stand for ("text", "control"). A name given twice in one namespace stops the build.
function(write_named_ids names header type include known what)
    file(STRINGS "${names}" name_lines ENCODING UTF-8 REGEX "^[^#]")
    set(constants "")
    set(open_namespace "")
    set(named "")
    foreach(line IN LISTS name_lines)
        if(NOT line MATCHES "^([0-9]+)\t([A-Za-z_][A-Za-z0-9_:]*)\t([A-Za-z_][A-Za-z0-9_]*)$")
            message(FATAL_ERROR "${names}: expected an id, a namespace and a name: ${line}")
        endif()
        set(id ${CMAKE_MATCH_1})
        set(space ${CMAKE_MATCH_2})
        set(name ${CMAKE_MATCH_3})
        if(NOT known STREQUAL "*" AND NOT id IN_LIST known)
            message(FATAL_ERROR "${names}: ${space}::${name} names id ${id}, which has no ${what}")
        endif()
        if("${space}::${name}" IN_LIST named)
            message(FATAL_ERROR "${names}: ${space}::${name} is given twice")
        endif()
        list(APPEND named "${space}::${name}")
        if(NOT space STREQUAL open_namespace)
            if(NOT open_namespace STREQUAL "")
                string(APPEND constants "\n}  // namespace ${open_namespace}\n\n")
            endif()
            string(APPEND constants "namespace ${space} {\n\n")
            set(open_namespace ${space})
        endif()
        string(APPEND constants "inline constexpr ${type} ${name} = ${id};\n")
    endforeach()
    if(NOT open_namespace STREQUAL "")
        string(APPEND constants "\n}  // namespace ${open_namespace}\n")
    endif()
    set(included "")
    if(NOT include STREQUAL "")
        set(included "\n#include \"${include}\"\n")
    endif()
    file(RELATIVE_PATH shown "${CMAKE_CURRENT_LIST_DIR}/.." "${names}")
    write_if_changed("${header}" "#pragma once
// Generated from ${shown} by cmake/${GENERATOR_NAME}. Edit that file, not this one.
${included}
${constants}")
endfunction()
