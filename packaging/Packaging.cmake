# Install rules for the manual page and the settings of the Debian package.
# The program itself is installed by the root CMakeLists.txt (bin/dialsort).

include(GNUInstallDirs)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/../docs/dialsort.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
include(${CMAKE_CURRENT_LIST_DIR}/bash-completion/BashCompletion.cmake)

set(CPACK_PACKAGE_NAME dialsort)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "dialsort developers")
set(CPACK_PACKAGE_CONTACT "dialsort developers <dialsort@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "list telephone area codes sorted by state name and by area code")
set(CPACK_PACKAGE_DESCRIPTION
  "dialsort reads the table of state names and telephone area codes in the file\n\
AC.DAT in the current directory, sorts it by state name and then by area code,\n\
and writes each order as a three-column listing to the screen and to the files\n\
ACDATA.A and ACDATA.N. It takes no arguments and asks nothing.")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries the program links against become its dependencies
# (found by dpkg-shlibdeps from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
