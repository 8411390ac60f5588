# What a Linux install holds beside the programs, and the Debian package made
# from it by `cpack -G DEB` in the build directory: the manual pages and the
# changelog compressed, the copyright, the bash completion, and with the dialog
# its desktop entry and its icons in the hicolor theme. dpkg-shlibdeps
# declares the libraries the programs need.

# Debian keeps manual pages and changelogs compressed with gzip -9n: no name
# nor time in the header, so the same text always gives the same bytes.
find_program(VOCABULOR_GZIP gzip REQUIRED)
set(VOCABULOR_GZIPPED_DIR ${CMAKE_BINARY_DIR}/gzipped)
set(VOCABULOR_GZIPPED_FILES)
function(vocabulor_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(gz ${VOCABULOR_GZIPPED_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VOCABULOR_GZIPPED_DIR}
    COMMAND sh -c "'${VOCABULOR_GZIP}' -9nc \"$1\" > \"$2\"" sh ${source} ${gz}
    DEPENDS ${source}
    VERBATIM)
  set(VOCABULOR_GZIPPED_FILES ${VOCABULOR_GZIPPED_FILES} ${gz} PARENT_SCOPE)
  install(FILES ${gz} DESTINATION ${destination})
endfunction()

set(VOCABULOR_DOC_DIR share/doc/vocabulor)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${VOCABULOR_DOC_DIR})
vocabulor_install_gzipped(${CMAKE_SOURCE_DIR}/packaging/debian/changelog ${VOCABULOR_DOC_DIR})

if(TARGET vocabulor-cli)
  vocabulor_install_gzipped(${CMAKE_SOURCE_DIR}/man/vocabulor-cli.1 share/man/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/tools/completion/vocabulor-cli
          DESTINATION share/bash-completion/completions)
endif()

if(TARGET vocabulor)
  vocabulor_install_gzipped(${CMAKE_SOURCE_DIR}/man/vocabulor.1 share/man/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/ui/gtk/vocabulor.desktop DESTINATION share/applications)
  # The desktop entry names the icon "vocabulor": a PNG for each usual size
  # (made by tools/make_icons.sh) and the SVG they come from.
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/ui/icons/vocabulor-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME vocabulor.png)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/ui/icons/vocabulor.svg
          DESTINATION share/icons/hicolor/scalable/apps)
endif()

add_custom_target(vocabulor_gzipped_docs ALL DEPENDS ${VOCABULOR_GZIPPED_FILES})

set(CPACK_PACKAGE_NAME vocabulor)
set(CPACK_PACKAGE_VENDOR "Vocabulor")
set(CPACK_PACKAGE_CONTACT "Vocabulor developers <maintainers@vocabulor.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "distinct words of text files in order of first appearance")
# The description names only what this build holds: a build without the
# dialog (-DVOCABULOR_GUI=OFF) makes a package of vocabulor-cli alone.
if(TARGET vocabulor)
  set(VOCABULOR_PACKAGE_PROGRAMS "a small dialog, vocabulor,\nand the command-line program vocabulor-cli.")
else()
  set(VOCABULOR_PACKAGE_PROGRAMS "the command-line program\nvocabulor-cli.")
endif()
set(CPACK_PACKAGE_DESCRIPTION "Vocabulor turns text files into the list of their distinct words, each once,\nin the order in which they first appear. It holds ${VOCABULOR_PACKAGE_PROGRAMS}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ICU cuts Thai, Chinese and the like into words; it is loaded at run time
# (scan/icu_word_break.cpp), so the shared-library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libicu72")
include(CPack)
