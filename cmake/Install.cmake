# Installs the program the way desktop programs are installed on Debian (binary, menu entry, icon)
# and lets `cpack` turn that into a .deb.
include(GNUInstallDirs)

install(TARGETS hurtohraf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/hurtohraf.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/hurtohraf.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hurtohraf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Hurtohraf developers")
set(CPACK_PACKAGE_CONTACT "Hurtohraf developers <hurtohraf@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sociometric test of a military unit (Ukrainian interface)")
set(CPACK_PACKAGE_DESCRIPTION
    "Гуртограф keeps a roster of service members, records in a sociomatrix who chooses and who\n\
rejects whom, counts the marks, reports each person's status and compatibility and the group's\n\
unity, disunity and cohesion, and saves table and report as one tab-separated text file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries (Qt 6, the C++ run-time) come from dpkg-shlibdeps; the X11 platform plugin
# ships with libqt6gui6. The windows are laid out for DejaVu Sans, fontconfig's stand-in for the
# font they ask for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, qt6-translations-l10n")

include(CPack)
