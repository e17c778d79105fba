# Window look: pointer convention, pointer files and face colouring.
velmora_add_test(test_window_look
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_window_look.cpp
  LIBS velmora_ui_main velmora_ui_look velmora_test_support Qt6::Test)
