# The Debian package, as a user meets it: built by CPack from this build,
# unpacked into a throw-away tree and started there on the test X server.
if(TARGET velmora AND EXISTS ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
  add_test(NAME test_package COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/test_package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(test_package PROPERTIES LABELS xvfb TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endif()
