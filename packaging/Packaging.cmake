# Install rules for the manual page and the package's documents, and the
# settings of the Debian package. The program itself is installed by the root
# CMakeLists.txt (bin/dialsort).

include(GNUInstallDirs)

# The package's maintainer is whoever builds and hands it out: given as
# -DDIALSORT_PACKAGE_MAINTAINER="Name <address>", or taken as Debian's own
# tools take it, from DEBFULLNAME and DEBEMAIL (or DEBEMAIL alone when it is
# "Name <address>"). The project has no address or homepage of its own to put
# there; without a maintainer, cpack refuses to make the package and says
# how to give one (packaging/RequireMaintainer.cmake). The control file and
# the changelog take the maintainer from here.
set(DIALSORT_PACKAGE_MAINTAINER "" CACHE STRING
  "The Debian package's maintainer, \"Name <address>\" (default: from DEBFULLNAME and DEBEMAIL)")
set(DIALSORT_MAINTAINER "${DIALSORT_PACKAGE_MAINTAINER}")
if(NOT DIALSORT_MAINTAINER AND DEFINED ENV{DEBEMAIL})
  if("$ENV{DEBEMAIL}" MATCHES "<.*>")
    set(DIALSORT_MAINTAINER "$ENV{DEBEMAIL}")
  elseif(DEFINED ENV{DEBFULLNAME})
    set(DIALSORT_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
endif()

set(DIALSORT_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${DIALSORT_PACKAGING_OUT})

# dialsort_gzip SOURCE OUTPUT: OUTPUT is SOURCE compressed as Debian wants
# documents compressed (gzip -9n: the most compression, no name or time in
# the header, so the same bytes on every build), made when the tree is
# configured.
find_program(DIALSORT_GZIP gzip REQUIRED)
function(dialsort_gzip source output)
  execute_process(COMMAND ${DIALSORT_GZIP} -9n -c ${source}
    OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The manual page; the tree is configured again when it changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/../docs/dialsort.1)
dialsort_gzip(${CMAKE_CURRENT_LIST_DIR}/../docs/dialsort.1 ${DIALSORT_PACKAGING_OUT}/dialsort.1.gz)
install(FILES ${DIALSORT_PACKAGING_OUT}/dialsort.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The copyright file (machine-readable, with the licences of the program and
# of the area-code data) and the changelog, with the maintainer filled in.
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${DIALSORT_PACKAGING_OUT}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${DIALSORT_PACKAGING_OUT}/changelog @ONLY)
dialsort_gzip(${DIALSORT_PACKAGING_OUT}/changelog ${DIALSORT_PACKAGING_OUT}/changelog.gz)
install(FILES ${DIALSORT_PACKAGING_OUT}/copyright ${DIALSORT_PACKAGING_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The example data: the whole list of US area codes, ready to run, with its
# licence notice in the copyright file.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../examples/AC.DAT
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
include(${CMAKE_CURRENT_LIST_DIR}/bash-completion/BashCompletion.cmake)

set(CPACK_PACKAGE_NAME dialsort)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "dialsort developers")
set(CPACK_PACKAGE_CONTACT "${DIALSORT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "list telephone area codes sorted by state name and by area code")
# The long description: what the program does, its options, and what comes
# with it (Debian's rules: lines of at most 80 columns, "." for an empty line).
set(CPACK_PACKAGE_DESCRIPTION
  "dialsort reads a table of state names and telephone area codes from the\n\
file AC.DAT in the current directory (fields separated by commas or line\n\
ends), sorts it by state name and then by area code with a fixed sequence\n\
of exchange passes, and writes each order as a three-column listing to the\n\
screen and to the files ACDATA.A and ACDATA.N. A failure ends the run with\n\
a numbered error report and one line on standard error that says what went\n\
wrong and where; the exit status is the error number.\n\
.\n\
Options: --check reads AC.DAT as a run would and lists every problem and\n\
warning without writing anything; -C DIR (--directory=DIR) runs as if\n\
started in DIR; --help and --version.\n\
.\n\
The package ships the list of US area codes as example data in\n\
/usr/share/doc/dialsort/examples/AC.DAT.")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DIALSORT_MAINTAINER}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/RequireMaintainer.cmake)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries the program links against become its dependencies
# (found by dpkg-shlibdeps from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
