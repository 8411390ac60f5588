# 32-bit Windows build: cmake -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(VOCABULOR_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# 32-bit tests need Wine's 32-bit loader, which not every host can start.
set(VOCABULOR_WINE_LOADER_NAMES wine)
