# A static build with one of Debian's cross compilers, its programs run under
# qemu-user. DIALSORT_CROSS_TRIPLE names the target (i686-linux-gnu,
# aarch64-linux-gnu, s390x-linux-gnu), DIALSORT_CROSS_EMULATOR the qemu
# program, DIALSORT_CROSS_PREFIX where the target's GoogleTest is installed.
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${DIALSORT_CROSS_TRIPLE}")
set(CMAKE_C_COMPILER ${DIALSORT_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${DIALSORT_CROSS_TRIPLE}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Runs the test programs at build time (test discovery) and under ctest.
set(CMAKE_CROSSCOMPILING_EMULATOR ${DIALSORT_CROSS_EMULATOR})

set(CMAKE_FIND_ROOT_PATH /usr/${DIALSORT_CROSS_TRIPLE} ${DIALSORT_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
