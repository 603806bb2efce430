# cmake -DNAMES=controls.txt -DHEADER=control_ids.h -P GenerateControlIds.cmake
cmake_minimum_required(VERSION 3.25)
#
# NAMES: lines "id<TAB>namespace<TAB>name" for the dialogs and their controls, written to HEADER
# as constants, so that the dialog tables and the code that addresses a control both name it and
# its number stands in one place.

include(${CMAKE_CURRENT_LIST_DIR}/NamedIds.cmake)
set(GENERATOR_NAME GenerateControlIds.cmake)
write_named_ids("${NAMES}" "${HEADER}" int "" "*" control)
