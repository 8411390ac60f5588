# Shared part of the MinGW-w64 cross toolchains (Debian's posix-thread
# compilers). The including file sets VOCABULOR_MINGW_TRIPLE first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VOCABULOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOCABULOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VOCABULOR_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VOCABULOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: each .exe runs without a DLL
# beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
