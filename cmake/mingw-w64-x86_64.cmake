# A native 64-bit Windows console program, built on Linux with MinGW-w64
# (Debian's g++-mingw-w64-x86-64) and linked statically, so that dialsort.exe
# is one file that needs no DLL beside the system's own.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# DIALSORT_MINGW_PREFIX, when set, is a directory where GoogleTest for this
# target is installed (tools/windows-check builds one there). The tests run
# under Wine: DIALSORT_WINE names the program (default: wine).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DIALSORT_MINGW_TRIPLE x86_64-w64-mingw32)
# The compilers with POSIX threads: the C++ library's std::mutex, which
# GoogleTest needs, has no other form in this GCC for Windows.
set(CMAKE_C_COMPILER ${DIALSORT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DIALSORT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DIALSORT_MINGW_TRIPLE}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

if(NOT DEFINED DIALSORT_WINE)
  set(DIALSORT_WINE wine)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${DIALSORT_WINE})

set(CMAKE_FIND_ROOT_PATH /usr/${DIALSORT_MINGW_TRIPLE} ${DIALSORT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
