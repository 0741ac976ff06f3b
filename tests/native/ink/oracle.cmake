# The ink conformance oracle for the ink tests and benchmark: node (found now, looked for
# again at run time) and inkjs's node_modules folder (scripts/install-deps.sh fills it).
include_guard(GLOBAL)
set(KORVESSA_INKJS_MODULES ${PROJECT_SOURCE_DIR}/tools/inkjs/node_modules CACHE PATH
    "node_modules folder holding inkjs, the ink conformance oracle")

function(korvessa_use_ink_oracle target)
  find_program(KORVESSA_NODE_PROGRAM node)
  set(node "${KORVESSA_NODE_PROGRAM}")
  if(NOT node)
    set(node "")
  endif()
  target_compile_definitions(${target} PRIVATE KORVESSA_NODE="${node}"
                                               KORVESSA_INKJS_MODULES="${KORVESSA_INKJS_MODULES}")
endfunction()
