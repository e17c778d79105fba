# Results window and "Start Reducing" (offscreen, scripted doubles).
velmora_add_test(test_form2 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_form2.cpp
  LIBS velmora_ui_results velmora_test_support Qt6::Test)
velmora_add_test(test_startreducing SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_startreducing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeMainWindow.h
  LIBS velmora_ui_results velmora_converter_image velmora_test_support TIFF::TIFF Qt6::Test)
velmora_add_test(test_runwithform1 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_runwithform1.cpp
  LIBS velmora_ui_main velmora_ui_results velmora_converter_image velmora_test_support Qt6::Test)
velmora_add_test(test_form2_actions SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_form2_actions.cpp
  LIBS velmora_ui_results velmora_test_support Qt6::Test)
