# Reduction run engine: tick arithmetic, run folder and converter deployment,
# the converter job, the run service, the save job and its safe writes.
velmora_add_test(test_waitticks SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_waitticks.cpp
  LIBS velmora_engine Qt6::Test)
velmora_add_test(test_runfolder SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_runfolder.cpp
  LIBS velmora_engine velmora_converter_image Qt6::Test)
target_compile_definitions(test_runfolder PRIVATE NCONVERT_FILE="$<TARGET_FILE:nconvert>")
velmora_add_test(test_converterjob SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_converterjob.cpp
  LIBS velmora_engine Qt6::Test)
velmora_add_test(test_reductionservice SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reductionservice.cpp
  LIBS velmora_engine Qt6::Test)
velmora_add_test(test_savejob SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_savejob.cpp
  LIBS velmora_engine velmora_test_support Qt6::Test)
# The 1,000-file benchmark of the whole run path (not a test; see bench/batch-app).
add_subdirectory(${CMAKE_SOURCE_DIR}/bench/batch-app ${CMAKE_BINARY_DIR}/bench/batch-app)
