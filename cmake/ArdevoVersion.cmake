# Every version the build stamps comes from the project() call, MAJOR.MINOR.PATCH:
#   PROJECT_VERSION            "1.1.0"    --version, the traces, the audit trail, the packages
#                                         and the installer's ProductVersion
#   ARDEVO_FILE_VERSION        "1.1.0.0"  Windows file versions and manifest identities
#   ARDEVO_FILE_VERSION_COMMAS "1,1,0,0"  the same for a VERSIONINFO resource
# Windows Installer compares only the first three fields of a version, so a fourth field in
# the project's version would make two builds look alike; it is refused here.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "the project's version must be MAJOR.MINOR.PATCH, not ${PROJECT_VERSION}")
endif()
# Its own limits on the fields: 255, 255 and 65535.
if(PROJECT_VERSION_MAJOR GREATER 255 OR PROJECT_VERSION_MINOR GREATER 255
   OR PROJECT_VERSION_PATCH GREATER 65535)
    message(FATAL_ERROR "Windows Installer cannot compare the version ${PROJECT_VERSION}")
endif()
set(ARDEVO_FILE_VERSION "${PROJECT_VERSION}.0")
string(REPLACE "." "," ARDEVO_FILE_VERSION_COMMAS "${ARDEVO_FILE_VERSION}")

# ardevo_version_resource(NAME DESCRIPTION): writes version.rc, the version resource of the
# program NAME.exe, into the current build folder, for the program's own .rc to include.
function(ardevo_version_resource name description)
    set(ARDEVO_INTERNAL_NAME ${name})
    set(ARDEVO_FILE_DESCRIPTION ${description})
    configure_file(${PROJECT_SOURCE_DIR}/res/win32/version.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/version.rc @ONLY)
endfunction()
