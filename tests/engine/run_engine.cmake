# Reduction run engine: tick arithmetic, run folder and converter deployment,
# converter wait, saving rules and safe replacing.
velmora_add_test(test_waitticks SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_waitticks.cpp
  LIBS velmora_engine Qt6::Test)
velmora_add_test(test_runfolder SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_runfolder.cpp
  LIBS velmora_engine velmora_converter_image Qt6::Test)
target_compile_definitions(test_runfolder PRIVATE NCONVERT_FILE="$<TARGET_FILE:nconvert>")
velmora_add_test(test_converterwait SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_converterwait.cpp
  LIBS velmora_engine Qt6::Test)
velmora_add_test(test_saveresults SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_saveresults.cpp
  LIBS velmora_engine velmora_test_support Qt6::Test)
