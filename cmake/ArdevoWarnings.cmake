# Warning and sanitizer flags shared by every target of the project.
add_library(ardevo_build_flags INTERFACE)
if(MSVC)
    target_compile_options(ardevo_build_flags INTERFACE /W4 $<$<BOOL:${ARDEVO_WERROR}>:/WX>)
else()
    target_compile_options(ardevo_build_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                           $<$<BOOL:${ARDEVO_WERROR}>:-Werror>)
endif()
if(ARDEVO_SANITIZE)
    target_compile_options(ardevo_build_flags INTERFACE -fsanitize=address,undefined
                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(ardevo_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(ARDEVO_TSAN)
    target_compile_options(ardevo_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(ardevo_build_flags INTERFACE -fsanitize=thread)
endif()
