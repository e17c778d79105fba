velmora_add_test(test_errortrap SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_errortrap.cpp
                 LIBS velmora_platform_widgets velmora_test_support Qt6::Test)
velmora_add_test(test_settingsstore SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_settingsstore.cpp
                 LIBS velmora_platform_core Qt6::Test)
velmora_add_test(test_qtdialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_qtdialogs.cpp
                 LIBS velmora_platform_widgets Qt6::Test)
velmora_add_test(test_qtservices SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_qtservices.cpp
                 LIBS velmora_platform_core Qt6::Test)
