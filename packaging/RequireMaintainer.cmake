# Read by cpack before it makes a package: a Debian package needs a
# maintainer with an address, and the project has none of its own to put
# there, so a package without one is refused with what to do instead.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  message(FATAL_ERROR "the Debian package needs a maintainer: configure with "
    "-DDIALSORT_PACKAGE_MAINTAINER=\"Name <address>\", or set DEBFULLNAME and DEBEMAIL "
    "as for Debian's own tools")
endif()
