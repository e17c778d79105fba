# The converter, tested as a black box: generated inputs, independent oracles (tiffinfo, ImageMagick,
# libvips). No Qt: these also run in the sanitizer build of the converter alone.
set(nconvert_test_support
  ${CMAKE_CURRENT_LIST_DIR}/ProcessRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TiffFixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibtiffStrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaxFixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Oracles.cpp)

foreach(unit test_nconvert_methods test_nconvert_hostile test_nconvert_input_layouts)
  velmora_add_test(${unit} GTEST
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${unit}.cpp ${nconvert_test_support}
    LIBS TIFF::TIFF)
  add_dependencies(${unit} nconvert)
  set_property(TEST ${unit} APPEND PROPERTY ENVIRONMENT "NCONVERT_BINARY=$<TARGET_FILE:nconvert>")
  set_property(TEST ${unit} PROPERTY LABELS converter)
endforeach()

# White-box checks linked with the converter's code: the per-strip verification, its own codecs
# against libtiff's, and its worker pool.
foreach(unit test_nconvert_strip_checks test_nconvert_codecs test_nconvert_fax test_nconvert_worker_pool)
  velmora_add_test(${unit} GTEST
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${unit}.cpp ${CMAKE_CURRENT_LIST_DIR}/LibtiffStrip.cpp
    LIBS nconvert_core)
  set_property(TEST ${unit} PROPERTY LABELS converter)
endforeach()

