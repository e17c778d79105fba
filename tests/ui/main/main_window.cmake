# The main window: start-up, job list editing, adding, reordering, samples.
foreach(unit form1_startup job_list_edit add_files add_all drag_reorder sample_files)
  velmora_add_test(test_${unit}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_${unit}.cpp ${CMAKE_CURRENT_LIST_DIR}/Form1TestKit.h
    LIBS velmora_ui_main velmora_test_support Qt6::Test)
endforeach()
