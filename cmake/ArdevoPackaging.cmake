# CPack: a Debian package on Linux (`cpack -G DEB` in the build folder, or scripts/package),
# a zip of the programs elsewhere.
set(CPACK_PACKAGE_NAME ardevo)
set(CPACK_PACKAGE_VENDOR ZOLM)
set(CPACK_PACKAGE_CONTACT "ZOLM <ardevo@zolm.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "read and program the header lines of weighing balances")
set(CPACK_PACKAGE_DESCRIPTION
    "Ardevo reads and programs the header lines of laboratory weighing balances:\n"
    "the up to five lines of text that a balance prints at the top of every\n"
    "printout. It talks to the balance over an RS-232 line, mostly a USB-serial\n"
    "adapter, knows sixteen models in two protocol families and speaks German and\n"
    "English.\n"
    "\n"
    "The package holds the window (ardevo), a command-line tool (ardevo-cli) and\n"
    "a virtual balance on a pseudo-terminal (ardevo-balance-sim).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/\\\\.git/")

if(UNIX AND NOT APPLE)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION science)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The libraries come from dpkg-shlibdeps; what is loaded at run time is named by hand.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
    # Libraries opened when first needed (the hash, the journal) are no link dependencies.
    get_property(opened GLOBAL PROPERTY ARDEVO_OPENED_LIBRARIES)
    set(opened_packages)
    foreach(library IN LISTS opened)
        execute_process(COMMAND dpkg-query -S "${library}" OUTPUT_VARIABLE owner
                        RESULT_VARIABLE failed ERROR_QUIET)
        if(NOT failed AND owner MATCHES "^([^:, ]+)")
            list(APPEND opened_packages "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(JOIN opened_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
    if(TARGET ardevo)
        # The window loads Qt's own German texts for its standard buttons and dialogs.
        set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
        set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-wayland)
    endif()
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
else()
    set(CPACK_GENERATOR ZIP)
endif()

include(CPack)
