# The converter, tested as a black box: generated inputs, independent oracles (tiffinfo, ImageMagick,
# libvips). No Qt: these also run in the sanitizer build of the converter alone.
set(nconvert_test_support
  ${CMAKE_CURRENT_LIST_DIR}/ProcessRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TiffFixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Oracles.cpp)

foreach(unit test_nconvert_methods test_nconvert_hostile)
  velmora_add_test(${unit} GTEST
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${unit}.cpp ${nconvert_test_support}
    LIBS TIFF::TIFF)
  add_dependencies(${unit} nconvert)
  set_property(TEST ${unit} APPEND PROPERTY ENVIRONMENT "NCONVERT_BINARY=$<TARGET_FILE:nconvert>")
  set_property(TEST ${unit} PROPERTY LABELS converter)
endforeach()

# White-box checks of the per-strip verification, linked with the converter's code.
velmora_add_test(test_nconvert_strip_checks GTEST
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_nconvert_strip_checks.cpp
  LIBS nconvert_core)
set_property(TEST test_nconvert_strip_checks PROPERTY LABELS converter)

# White-box checks of the converter's own codecs against libtiff's encoders and decoders.
velmora_add_test(test_nconvert_codecs GTEST
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_nconvert_codecs.cpp
  LIBS nconvert_core)
set_property(TEST test_nconvert_codecs PROPERTY LABELS converter)

velmora_add_test(test_nconvert_fax GTEST
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_nconvert_fax.cpp
  LIBS nconvert_core)
set_property(TEST test_nconvert_fax PROPERTY LABELS converter)

velmora_add_test(test_nconvert_worker_pool GTEST
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_nconvert_worker_pool.cpp
  LIBS nconvert_core)
set_property(TEST test_nconvert_worker_pool PROPERTY LABELS converter)
