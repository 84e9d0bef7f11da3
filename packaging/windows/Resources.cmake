# The resources of dialsort.exe: its version information and its application
# manifest, compiled by the toolchain's windres into the program, so that the
# file's properties show what it is. The copyright line is the licence's.
enable_language(RC)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE DIALSORT_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(DIALSORT_RESOURCES_OUT ${PROJECT_BINARY_DIR}/packaging/windows)
set(DIALSORT_MANIFEST ${DIALSORT_RESOURCES_OUT}/dialsort.exe.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/dialsort.exe.manifest ${DIALSORT_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/dialsort.rc.in ${DIALSORT_RESOURCES_OUT}/dialsort.rc @ONLY)
target_sources(dialsort PRIVATE ${DIALSORT_RESOURCES_OUT}/dialsort.rc)
set_property(SOURCE ${DIALSORT_RESOURCES_OUT}/dialsort.rc APPEND PROPERTY OBJECT_DEPENDS
  ${DIALSORT_MANIFEST})
