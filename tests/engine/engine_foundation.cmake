velmora_add_test(test_filesize SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_filesize.cpp LIBS velmora_engine Qt6::Test)
velmora_add_test(test_textscramble SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_textscramble.cpp
                 LIBS velmora_engine velmora_test_support Qt6::Test)
