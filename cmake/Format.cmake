# `format` formats every tracked C++ source with clang-format 14 and the repository's .clang-format;
# `format-check` fails, listing them, when one differs (the check .ci/run and scripts/pre-commit
# run). Both call scripts/check-format.sh, so there is one way to format.
add_custom_target(format
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-format.sh --fix
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  USES_TERMINAL
  VERBATIM)
add_custom_target(format-check
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-format.sh
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  USES_TERMINAL
  VERBATIM)
