# What `cmake --install` puts under its prefix, where a desktop looks for it, and the Debian package of it
# (`cpack -G DEB`, see scripts/package). The desktop's databases (menu, MIME types, icon cache) are brought
# up to date by Debian's triggers; the package has no maintainer scripts of its own.
include(GNUInstallDirs)

set(VEXILO_DESKTOP_ID org.example.Vexilo)
set(desktop ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
set(VEXILO_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vexilo)

install(TARGETS vexilo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program's private library (the directory's download), where the program looks for it: not on the
# system's library path, so that the package needs no ldconfig.
install(TARGETS vexilo_download LIBRARY DESTINATION ${VEXILO_PRIVATE_LIBRARIES})
install(FILES ${desktop}/${VEXILO_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${desktop}/vexilo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages)
install(DIRECTORY ${desktop}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
install(FILES ${desktop}/${VEXILO_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${desktop}/copyright DESTINATION ${VEXILO_DOCDIR})
# The single tax payment's details, beside the program (the program finds <prefix>/share/vexilo from its own
# folder) so that an administrator can update them for every user; the program holds the same values built in.
install(FILES ${desktop}/enp.ini DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vexilo)

# Debian keeps the change log and the manual page compressed, without a time stamp in the gzip header.
set(compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed)
add_custom_command(
  OUTPUT ${compressed}/changelog.gz ${compressed}/vexilo.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
  COMMAND ${CMAKE_COMMAND} -E copy ${desktop}/changelog ${desktop}/vexilo.1 ${compressed}
  COMMAND gzip -9nf ${compressed}/changelog ${compressed}/vexilo.1
  DEPENDS ${desktop}/changelog ${desktop}/vexilo.1
  VERBATIM)
add_custom_target(vexilo_compressed_docs ALL DEPENDS ${compressed}/changelog.gz ${compressed}/vexilo.1.gz)
install(FILES ${compressed}/changelog.gz DESTINATION ${VEXILO_DOCDIR})
install(FILES ${compressed}/vexilo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Under the prefix's own copy of Qt's plugin folder: /usr/lib/<arch>/qt6/plugins/designer for /usr.
if(TARGET vexilo_designer)
  install(TARGETS vexilo_designer LIBRARY DESTINATION ${QT6_INSTALL_PLUGINS}/designer)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexilo)
set(CPACK_PACKAGE_VENDOR "Команда Vexilo")
set(CPACK_PACKAGE_CONTACT "Команда Vexilo <support@vexilo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian payment order (form 0401060): fill in, save and print")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vexilo fills in, checks, saves, opens, prints and previews one bank document:
the Russian payment order, form 0401060. The order is typed into a window
laid out like the paper form, kept as a .vxl document and printed on A4, or
written into a PDF file from the command line. The interface is in Russian.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vexilo.example.org/")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but used: the faces the form names (Arial is Liberation Sans here), a proportional face with
# Cyrillic letters that fontconfig takes for "sans-serif" (with Liberation alone it takes Liberation Mono), Qt's
# SQLite driver for the payee book, and Qt's Russian dialogs and PostgreSQL driver (an office's shared book).
# The spooler's library is loaded when printing, so the binary does not name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, libqt6sql6-sqlite, libcups2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
