# velmora_add_test(<name> SOURCES <files...> [LIBS <targets...>] [XVFB] [GTEST] [LABELS <labels...>])
#
# One executable per unit, registered with ctest. Widget tests run on Qt's
# offscreen platform; XVFB tests need a real X server (DISPLAY is provided by
# scripts/test.sh) and run on the xcb platform. Every test gets its own
# throw-away HOME and XDG folders so it never touches the user's settings.
function(velmora_add_test name)
  cmake_parse_arguments(T "XVFB;GTEST" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(T_GTEST)
    find_package(GTest REQUIRED)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home})
  set(env "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config" "XDG_DATA_HOME=${home}/.local/share"
          "XDG_CACHE_HOME=${home}/.cache" "VELMORA_BUILD_DIR=${CMAKE_BINARY_DIR}"
          "VELMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(T_XVFB)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
    list(APPEND T_LABELS xvfb)
  else()
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(T_XVFB)
    # Real-window tests share one X server: one at a time, so that none takes focus from another.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x_display)
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
