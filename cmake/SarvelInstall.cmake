# Installed like a desktop program (any prefix; the program finds its compiler
# folder relative to itself):
#   bin/sarvel                         the program (src/app), with iscbridge-*.exe beside it
#   lib/sarvel/                        its own QScintilla, when set-up built one
#   share/sarvel/compiler/             the check compiler and the Inno Setup files it uses
#   share/applications/sarvel.desktop, share/icons/hicolor/scalable/apps/sarvel.svg,
#   share/mime/packages/sarvel.xml     (.iss scripts as text/x-iss, opened with Sarvel)
# and packed as a .deb by CPack (cpack -G DEB in the build folder).

if(TARGET checkcompiler)
  install(DIRECTORY ${SARVEL_COMPILER_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sarvel/compiler
          USE_SOURCE_PERMISSIONS)
endif()
if(TARGET iscbridge)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/ DESTINATION ${CMAKE_INSTALL_BINDIR}
          USE_SOURCE_PERMISSIONS FILES_MATCHING PATTERN "iscbridge-*.exe")
endif()

# The QScintilla built without accessibility notifications is part of the
# program; the system one is a dependency like Qt.
if(QSCINTILLA_LIBRARY MATCHES "^${PROJECT_SOURCE_DIR}/third_party/")
  get_filename_component(_qsci_real "${QSCINTILLA_LIBRARY}" REALPATH)
  execute_process(COMMAND objdump -p "${_qsci_real}" OUTPUT_VARIABLE _qsci_dump ERROR_QUIET)
  if(_qsci_dump MATCHES "SONAME +([^\n ]+)")
    install(FILES "${_qsci_real}" DESTINATION ${SARVEL_PRIVATE_LIBDIR} RENAME "${CMAKE_MATCH_1}")
  else()
    message(WARNING "Could not read the SONAME of ${_qsci_real}; the installed program will not find it")
  endif()
endif()

install(FILES packaging/sarvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/sarvel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/sarvel-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME sarvel.xml)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sarvel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}.${SARVEL_BUILD_NUMBER}")
set(CPACK_PACKAGE_VENDOR "Sarvel")
set(CPACK_PACKAGE_CONTACT "Sarvel maintainers <maintainers@sarvel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Workbench for Inno Setup installer scripts")
set(CPACK_PACKAGE_DESCRIPTION "Sarvel shows an Inno Setup script (.iss) as highlighted text and as typed
lists of every section's entries, edits entries in dialogs and builds the
installer with every compiler message in a progress window. Without an
installed Inno Setup it checks scripts with its bundled check compiler.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# Libraries found by dpkg-shlibdeps, its own QScintilla excepted; the SVG
# plugins render the icons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${SARVEL_PRIVATE_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Chinese standard buttons; Wine runs an installed Inno Setup and built setups.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, wine64")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
include(CPack)
