velmora_add_test(test_program_folder SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_program_folder.cpp LIBS Qt6::Gui Qt6::Test)
if(TARGET velmora_assets)
  add_dependencies(test_program_folder velmora_assets)
endif()
