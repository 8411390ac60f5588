# The Windows packages, made by cpack in build-win64/ or build-win32/ from what
# an install holds: both programs, the README and the pages it links to
# (docs/), the licence, and the licences of the MinGW-w64 runtime that is
# linked into them (libgcc, libstdc++, winpthreads, the C runtime start-up).
#   cpack -G NSIS  the installer (Debian's nsis): a Start-menu entry, an
#                  uninstaller with its Add/Remove Programs entry
#   cpack -G ZIP   the same files to unpack anywhere
if(TARGET vocabulor-cli)
  install(TARGETS vocabulor-cli RUNTIME DESTINATION .)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs DESTINATION . FILES_MATCHING PATTERN "*.md")
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
set(VOCABULOR_RUNTIME_LICENCES
  "/usr/share/doc/gcc-mingw-w64-base/copyright|gcc-runtime-libraries.txt"
  "/usr/share/doc/mingw-w64-common/copyright|mingw-w64-runtime.txt")
foreach(entry IN LISTS VOCABULOR_RUNTIME_LICENCES)
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 licence_file)
  list(GET pair 1 licence_name)
  if(EXISTS ${licence_file})
    install(FILES ${licence_file} DESTINATION licences RENAME ${licence_name})
  else()
    message(WARNING "No ${licence_file}: the Windows packages would lack that licence")
  endif()
endforeach()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VOCABULOR_WINDOWS_ARCH win64)
  # A 64-bit installer for the 64-bit programs: it installs under the 64-bit
  # Program Files, writes the 64-bit registry, and runs where 32-bit
  # programs cannot.
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(VOCABULOR_NSIS_TARGET amd64-unicode)
else()
  set(VOCABULOR_WINDOWS_ARCH win32)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
  set(VOCABULOR_NSIS_TARGET x86-unicode)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Vocabulor)
set(CPACK_PACKAGE_VENDOR Vocabulor)
set(CPACK_PACKAGE_FILE_NAME vocabulor-${PROJECT_VERSION}-${VOCABULOR_WINDOWS_ARCH})
set(CPACK_STRIP_FILES TRUE)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)

set(CPACK_PACKAGE_INSTALL_DIRECTORY Vocabulor)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vocabulor)
# The Start-menu entry: the dialog, as "Vocabulor", beside the uninstaller's.
set(CPACK_PACKAGE_EXECUTABLES vocabulor Vocabulor)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME Vocabulor)
set(CPACK_NSIS_DISPLAY_NAME Vocabulor)
set(CPACK_NSIS_CONTACT maintainers@vocabulor.org)
# CPack has no setting for the installer's target: it goes in with the code
# that names the installer's and the uninstaller's icons, which comes before
# any page or file. (Verbatim variables keep the quotes of that code.)
set(CPACK_VERBATIM_VARIABLES TRUE)
set(VOCABULOR_ICON ${CMAKE_SOURCE_DIR}/ui/win/vocabulor.ico)
set(CPACK_NSIS_INSTALLER_MUI_ICON_CODE "Target ${VOCABULOR_NSIS_TARGET}
!define MUI_ICON \"${VOCABULOR_ICON}\"
!define MUI_UNIICON \"${VOCABULOR_ICON}\"")
set(CPACK_NSIS_INSTALLED_ICON_NAME vocabulor.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR lzma)
include(CPack)
