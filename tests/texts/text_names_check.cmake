# Runs cmake/GenerateTexts.cmake on a small catalogue and names files: the header names each id
# in its namespace, and a name that has no text, a name given twice or a torn line stops the build.
# Then the control ids' generator, which shares that code.
#   cmake -DGENERATOR=GenerateTexts.cmake -DCONTROL_GENERATOR=GenerateControlIds.cmake
#         -DWORK=folder -P text_names_check.cmake
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/en.txt" "# comment\nlanguage\t1033\n10\tTen\n11\tEleven\n")
file(WRITE "${WORK}/de.txt" "language\t1031\n10\tZehn\n")

# Generates from `names` (the names file's text); sets `status`, `output` and `header`.
function(generate names)
    file(WRITE "${WORK}/names.txt" "${names}")
    file(REMOVE "${WORK}/ids.h")
    execute_process(
        COMMAND ${CMAKE_COMMAND} "-DOUT=${WORK}/table.cpp" "-DINPUTS=${WORK}/de.txt;${WORK}/en.txt"
                "-DNAMES=${WORK}/names.txt" "-DHEADER=${WORK}/ids.h" -P "${GENERATOR}"
        RESULT_VARIABLE result ERROR_VARIABLE errors)
    set(header "")
    if(EXISTS "${WORK}/ids.h")
        file(READ "${WORK}/ids.h" header)
    endif()
    set(status "${result}" PARENT_SCOPE)
    set(output "${errors}" PARENT_SCOPE)
    set(header "${header}" PARENT_SCOPE)
endfunction()

function(expect_refused names reason)
    generate("${names}")
    string(REGEX REPLACE "[ \n]+" " " output "${output}")  # CMake wraps its messages
    if(status EQUAL 0 OR NOT output MATCHES "${reason}")
        message(FATAL_ERROR "not refused as '${reason}' (status ${status}): ${names}\n${output}")
    endif()
endfunction()

generate("# c\n\n10\tardevo::a\tkTextTen\n11\tardevo::a\tkTextEleven\n10\tardevo::b\tkTextTen\n")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "good names refused: ${output}")
endif()
string(CONCAT expected "namespace ardevo::a {\n\ninline constexpr TextId kTextTen = 10;\n"
       "inline constexpr TextId kTextEleven = 11;\n\n}  // namespace ardevo::a\n\n"
       "namespace ardevo::b {\n\ninline constexpr TextId kTextTen = 10;\n\n}  // namespace ardevo::b\n")
string(FIND "${header}" "${expected}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "header lacks the named ids:\n${header}")
endif()

expect_refused("12\tardevo::a\tkTextTwelve\n" "names id 12, which has no text")
expect_refused("10\tardevo::a\tkTextTen\n11\tardevo::a\tkTextTen\n" "ardevo::a::kTextTen is given twice")
expect_refused("10\tardevo::a kTextTen\n" "expected an id, a namespace and a name")
expect_refused("10\tardevo::a\tk-Ten\n" "expected an id, a namespace and a name")

# The control ids' generator: any number may be named, as an int, without an include.
file(WRITE "${WORK}/controls.txt" "# c\n\n102\tardevo::ui\tkMainDialogId\n1007\tardevo::ui\tkOneId\n1007\tardevo::ui\tkOtherId\n")
execute_process(
    COMMAND ${CMAKE_COMMAND} "-DNAMES=${WORK}/controls.txt" "-DHEADER=${WORK}/controls.h"
            -P "${CONTROL_GENERATOR}"
    RESULT_VARIABLE result ERROR_VARIABLE errors)
file(READ "${WORK}/controls.h" header)
string(CONCAT expected "namespace ardevo::ui {\n\ninline constexpr int kMainDialogId = 102;\n"
       "inline constexpr int kOneId = 1007;\ninline constexpr int kOtherId = 1007;\n\n}")
string(FIND "${header}" "${expected}" at)
if(NOT result EQUAL 0 OR at EQUAL -1 OR header MATCHES "#include")
    message(FATAL_ERROR "control ids not generated (status ${result}): ${errors}\n${header}")
endif()
file(WRITE "${WORK}/controls.txt" "1\tardevo::ui\tkIdOk\n2\tardevo::ui\tkIdOk\n")
execute_process(
    COMMAND ${CMAKE_COMMAND} "-DNAMES=${WORK}/controls.txt" "-DHEADER=${WORK}/controls.h"
            -P "${CONTROL_GENERATOR}"
    RESULT_VARIABLE result ERROR_VARIABLE errors)
string(REGEX REPLACE "[ \n]+" " " errors "${errors}")  # CMake wraps its messages
if(result EQUAL 0 OR NOT errors MATCHES "is given twice")
    message(FATAL_ERROR "a control name given twice was not refused: ${errors}")
endif()
