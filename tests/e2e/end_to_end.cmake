# The user's whole road in real X windows with the real converter (Xvfb).
if(TARGET velmora)
  velmora_add_test(test_end_to_end XVFB
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_end_to_end.cpp ${CMAKE_CURRENT_LIST_DIR}/ModalAnswerer.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ModalAnswerer.h ${CMAKE_CURRENT_LIST_DIR}/EndToEndKit.cpp
            ${CMAKE_CURRENT_LIST_DIR}/EndToEndKit.h
    LIBS velmora_test_support velmora_ui velmora_engine velmora_converter_image velmora_fs velmora_platform Qt6::Widgets Qt6::Test)
  add_dependencies(test_end_to_end velmora_assets)
endif()
