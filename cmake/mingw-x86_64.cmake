# 64-bit Windows build: cmake -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
set(VOCABULOR_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Tests run under Wine's 64-bit loader (see cmake/wine-run.sh.in).
set(VOCABULOR_WINE_LOADER_NAMES wine64)
