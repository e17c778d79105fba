# Assets, installed layout and the Debian package.
#
# Installed tree (prefix /usr in the package):
#   lib/velmora/velmora            the program; its folder is the program folder
#   lib/velmora/velmora-batch      the command-line program
#   lib/velmora/Samples/*.tif      sample files
#   lib/velmora/HAND-M.CUR         hand pointer
#   lib/velmora/drag.ico           drag pointer
#   bin/velmora -> ../lib/velmora/velmora
#   bin/velmora-batch -> ../lib/velmora/velmora-batch
#   share/applications/velmora.desktop
#   share/icons/hicolor/scalable/apps/velmora.svg (and 256x256/apps/velmora.png)
#   share/man/man1/velmora.1.gz, share/man/man1/velmora-batch.1.gz
#   share/doc/velmora/README.md, copyright, changelog.Debian.gz
# The converter travels inside the program, so it is not installed on its own.
# The assets are built by assets/CMakeLists.txt, which sets VELMORA_SAMPLE_FILES and VELMORA_POINTER_FILES.

set(VELMORA_PROGRAM_DESTINATION lib/velmora)

install(TARGETS velmora velmora-batch RUNTIME DESTINATION ${VELMORA_PROGRAM_DESTINATION})
install(FILES ${VELMORA_SAMPLE_FILES} DESTINATION ${VELMORA_PROGRAM_DESTINATION}/Samples)
install(FILES ${VELMORA_POINTER_FILES} DESTINATION ${VELMORA_PROGRAM_DESTINATION})

# The launcher on PATH is a relative link, so the program still finds its folder
# through the real executable path wherever the tree is unpacked.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
foreach(program velmora velmora-batch)
  set(launcher_link ${CMAKE_BINARY_DIR}/launcher/${program})
  file(CREATE_LINK ../${VELMORA_PROGRAM_DESTINATION}/${program} ${launcher_link} SYMBOLIC)
  install(FILES ${launcher_link} DESTINATION bin)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/assets/velmora.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/velmora.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/assets/velmora.png DESTINATION share/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/assets/copyright DESTINATION share/doc/velmora)

# The manual pages and the changelog are installed gzipped (-9n: no name, no time stamp, so the
# same sources give the same bytes). They are compressed when CMake configures, so a package made
# after building only the programs still has them.
set(VELMORA_PACKAGE_RELEASE 1)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/doc)
function(velmora_gzip source output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND gzip -9n -c ${source} OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
foreach(page velmora velmora-batch)
  velmora_gzip(${CMAKE_SOURCE_DIR}/doc/man/${page}.1 ${CMAKE_BINARY_DIR}/doc/${page}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/doc/${page}.1.gz DESTINATION share/man/man1)
endforeach()
file(STRINGS ${CMAKE_SOURCE_DIR}/doc/changelog.Debian changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^velmora \\(${PROJECT_VERSION}-${VELMORA_PACKAGE_RELEASE}\\) ")
  message(FATAL_ERROR "doc/changelog.Debian does not begin with an entry for "
    "${PROJECT_VERSION}-${VELMORA_PACKAGE_RELEASE}: add one")
endif()
velmora_gzip(${CMAKE_SOURCE_DIR}/doc/changelog.Debian ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz DESTINATION share/doc/velmora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Kestrova)
set(CPACK_PACKAGE_CONTACT "Kestrova <support@kestrova.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Makes TIFF files smaller")
set(CPACK_PACKAGE_DESCRIPTION "Velmora re-encodes TIFF files with one of eight TIFF compressions\n\
(CCITT fax methods, Rle, LZW with or without prediction, ZLIB, JPEG),\n\
shows the sizes before and after, and saves the reduced copies into a\n\
folder or beside the originals. Sample files are included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELMORA_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries of the programs and of the converter are added when CPack runs
# (cmake/PackageDepends.cmake.in); the fallback list is for machines without dpkg-shlibdeps. Qt's
# xcb platform plugin and its ico image plugin (for the pointer files) come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(VELMORA_PACKAGE_DEPENDS_FALLBACK "libtiff6, libjpeg62-turbo, libdeflate0, \
libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6concurrent6 (>= 6.4), libqt6core6 (>= 6.4)")
find_program(VELMORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELMORA_STATIC_CONVERTER)
  message(WARNING "VELMORA_STATIC_CONVERTER is on: a package made from this build carries its own "
    "copies of libtiff and the codec libraries, which Debian's security updates do not reach")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/PackageDepends.cmake.in ${CMAKE_BINARY_DIR}/PackageDepends.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageDepends.cmake)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
