velmora_add_test(test_pathhelpers SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pathhelpers.cpp
                 LIBS velmora_fs velmora_test_support Qt6::Test)
velmora_add_test(test_folderscan SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_folderscan.cpp
                 LIBS velmora_fs velmora_test_support Qt6::Test)
velmora_add_test(test_folderlisting SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_folderlisting.cpp
                 LIBS velmora_fs velmora_test_support Qt6::Test)
velmora_add_test(test_fileattributes SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fileattributes.cpp
                 LIBS velmora_fs Qt6::Test)
