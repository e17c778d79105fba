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
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# libtiff6 and libdeflate0 are for the converter: it travels inside the program, where
# dpkg-shlibdeps cannot see it. Qt's xcb platform plugin and its ico image
# plugin (for the pointer files) come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtiff6, libdeflate0, fonts-liberation")
find_program(VELMORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELMORA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # the libraries the program links, with their versions
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6concurrent6 (>= 6.4), libqt6core6 (>= 6.4)")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
