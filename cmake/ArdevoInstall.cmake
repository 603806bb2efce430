# What `cmake --install` puts where: the programs that this build has, and on Linux the desktop
# entry, the icons, the AppStream metadata, the manual pages and the package documents.
# Included at the end of the top-level CMakeLists.txt, when every target is known.
include(GNUInstallDirs)

set(ARDEVO_APP_ID org.zolm.Ardevo)
set(ARDEVO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

set(ARDEVO_INSTALLED_PROGRAMS "")
foreach(program IN ITEMS ardevo ardevo-cli ardevo-balance-sim)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        list(APPEND ARDEVO_INSTALLED_PROGRAMS ${program})
    endif()
endforeach()

if(UNIX AND NOT APPLE)
    set(linux_dir ${ARDEVO_PACKAGING_DIR}/linux)
    if(TARGET ardevo)
        install(FILES ${linux_dir}/${ARDEVO_APP_ID}.desktop
                DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        install(FILES ${linux_dir}/${ARDEVO_APP_ID}.metainfo.xml
                DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
        install(DIRECTORY ${linux_dir}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
    endif()

    # Shell completion where bash-completion and Debian's zsh look for it on demand.
    if(TARGET ardevo-cli)
        install(FILES ${linux_dir}/completion/ardevo-cli.bash
                DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
                RENAME ardevo-cli)
        install(FILES ${linux_dir}/completion/_ardevo-cli
                DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
    endif()

    # Manual pages and the changelog go compressed, as Debian wants them (gzip -9n: no name,
    # no time stamp, so the package is reproducible).
    find_program(ARDEVO_GZIP gzip)
    if(ARDEVO_GZIP AND ARDEVO_INSTALLED_PROGRAMS)
        set(compressed "")
        set(ardevo_gzip_inputs "")
        set(out_dir ${CMAKE_BINARY_DIR}/packaging)
        foreach(program IN LISTS ARDEVO_INSTALLED_PROGRAMS)
            list(APPEND ardevo_gzip_inputs "${linux_dir}/man/${program}.1|${program}.1")
        endforeach()
        list(APPEND ardevo_gzip_inputs "${ARDEVO_PACKAGING_DIR}/debian/changelog|changelog")
        foreach(pair IN LISTS ardevo_gzip_inputs)
            string(REPLACE "|" ";" pair "${pair}")
            list(GET pair 0 input)
            list(GET pair 1 name)
            add_custom_command(
                OUTPUT ${out_dir}/${name}.gz
                COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
                COMMAND ${CMAKE_COMMAND} -E copy ${input} ${out_dir}/${name}
                COMMAND ${ARDEVO_GZIP} -9nf ${out_dir}/${name}
                DEPENDS ${input}
                VERBATIM)
            list(APPEND compressed ${out_dir}/${name}.gz)
        endforeach()
        add_custom_target(ardevo_compressed_docs ALL DEPENDS ${compressed})
        foreach(program IN LISTS ARDEVO_INSTALLED_PROGRAMS)
            install(FILES ${out_dir}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
        endforeach()
        install(FILES ${out_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
    endif()
    install(FILES ${ARDEVO_PACKAGING_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

include(ArdevoPackaging)
