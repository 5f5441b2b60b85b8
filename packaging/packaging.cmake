# Installation and the Debian package (CPack): the window and the tools in bin, the shipped
# config.ini in share/rureruvud (the program reads it from there and keeps the operator's
# choices in the user's folder), the desktop entry, the icon, the AppStream metadata, manual
# pages and bash completion. `cpack -G DEB` in a built tree (scripts/package.sh) makes the
# package without building anything again.
include(GNUInstallDirs)
set(_pkg ${CMAKE_CURRENT_LIST_DIR})
set(_pkgout ${PROJECT_BINARY_DIR}/packaging)
set(RRV_APP_ID org.rureruvud.Rureruvud)
set(RRV_MAINTAINER "Rureruvud developers <maintainers@rureruvud.org>")

install(TARGETS rureruvud rureruvud-cli rureruvud-cfg rureruvud-printer-sim rureruvud-pipe-stub
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/app/config.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/rureruvud)
install(FILES ${_pkg}/${RRV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/component/images/rureruvud.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME ${RRV_APP_ID}.png)
install(FILES ${_pkg}/bash-completion/rureruvud-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# What lintian's hardening check cannot see in a binary built with the flags (the file says why).
install(FILES ${_pkg}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME rureruvud)

# Dated files: the metadata's release and the changelog carry the day the tree was configured.
string(TIMESTAMP RRV_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP RRV_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${_pkg}/${RRV_APP_ID}.metainfo.xml.in ${_pkgout}/${RRV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_pkgout}/${RRV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog go in compressed (gzip -9n: no name or time stamp inside).
set(_compressed)
foreach(page rureruvud rureruvud-cli rureruvud-cfg rureruvud-printer-sim rureruvud-pipe-stub)
    configure_file(${_pkg}/man/${page}.1.in ${_pkgout}/${page}.1 @ONLY)
    list(APPEND _compressed ${_pkgout}/${page}.1.gz)
    add_custom_command(OUTPUT ${_pkgout}/${page}.1.gz
        COMMAND gzip -9n -c ${_pkgout}/${page}.1 > ${_pkgout}/${page}.1.gz
        DEPENDS ${_pkgout}/${page}.1 VERBATIM)
    install(FILES ${_pkgout}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(${_pkg}/changelog.in ${_pkgout}/changelog @ONLY)
add_custom_command(OUTPUT ${_pkgout}/changelog.gz
    COMMAND gzip -9n -c ${_pkgout}/changelog > ${_pkgout}/changelog.gz
    DEPENDS ${_pkgout}/changelog VERBATIM)
list(APPEND _compressed ${_pkgout}/changelog.gz)
add_custom_target(rrv_packaging_files ALL DEPENDS ${_compressed})
install(FILES ${_pkgout}/changelog.gz ${_pkg}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rureruvud)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rureruvud)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rureruvud developers")
set(CPACK_PACKAGE_CONTACT "${RRV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for label and receipt printers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RRV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the synopsis; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Rureruvud connects to one label or receipt printer over USB, a serial port,
a parallel port or TCP, reads the printer's own menu of settings, shows it as
a form and writes changed values back. It restores defaults, exports and
imports settings files, prints a test page, runs label positioning and loads
firmware.

The command-line tools rureruvud-cli and rureruvud-cfg do the same without a
window; rureruvud-printer-sim is a simulated printer to try them against.")
# Libraries from what the programs link; the platform plugins (the window's display) and the
# SQLite driver of the history journal are plugins, which no link names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(RRV_QT_VERSION STREQUAL "6")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite")
endif()
# Printer discovery asks the desktop's mDNS daemon.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "avahi-daemon")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
