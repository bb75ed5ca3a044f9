# The Debian package (bash scripts/package.sh). Its dependencies are computed by dpkg-shlibdeps from
# the libraries the binary links; nothing is listed by hand.

option(CW_PACKAGE_DEB "Install the Debian copyright and changelog files (set by scripts/package.sh)" OFF)
set(CW_PACKAGE_MAINTAINER "Chimewick II for Linux maintainers <maintainers@chimewick.example.org>"
    CACHE STRING "Maintainer field of the Debian package")

if(CW_PACKAGE_DEB)
    set(doc ${CMAKE_INSTALL_DATADIR}/doc/chimewick)
    string(TIMESTAMP CW_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
        VERBATIM)
    add_custom_target(cw_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
            DESTINATION ${doc})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chimewick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CW_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "serverless LAN messenger with a lunar diary calendar")
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; CPack indents this extended text and turns
# its empty line into the paragraph mark.
set(CPACK_PACKAGE_DESCRIPTION "Chimewick II finds the other copies on the local network by UDP datagrams,
with no server, lists their users by group and sends short messages and files
to one or many of them. It keeps the received and sent messages, writes a
daily log and answers automatically while its user is away.

Beside the messenger it keeps a diary calendar with Korean lunar dates,
holidays and memorial days, and fires alarms. It talks to the copies running
on Windows PCs of the same network: same ports, messages and files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins Qt loads at run time, which no linker dependency reveals: the window's platform and the
# message index's database driver. Added to the computed list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
# The window on a Wayland desktop, and opening the help page, received files and links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
