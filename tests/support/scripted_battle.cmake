# The headless battle of our own battle scripts and what it stands on (the star base test
# documents with their encoded own base, the current base), without GoogleTest: the tests
# include this file, and so does the battle benchmark when the tests are off.
include_guard(GLOBAL)

# The star base test documents and the folder their encoded own base is built into.
set(starbase_test_data_dir "${PROJECT_SOURCE_DIR}/tests/data/starbase")
set(starbase_test_bin_dir "${CMAKE_BINARY_DIR}/tests/sources/gameAPI/logic/starbase_data")
set(proto_dir ${PROJECT_SOURCE_DIR}/sources/gameAPI/protocol/proto)
add_custom_command(
  OUTPUT ${starbase_test_bin_dir}/own_base.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${starbase_test_bin_dir}
  COMMAND sh -c "${PROTOC_EXECUTABLE} --encode=game_logic.profile_data.ProfileData -I ${proto_dir} profile_data.proto < ${starbase_test_data_dir}/own_base.txtpb > ${starbase_test_bin_dir}/own_base.bin"
  DEPENDS ${starbase_test_data_dir}/own_base.txtpb ${proto_dir}/profile_data.proto
  COMMENT "own_base.bin"
  VERBATIM)
add_custom_target(starbase_test_data DEPENDS ${starbase_test_bin_dir}/own_base.bin)

# The current star base of a test, shown by the battle scene too.
add_library(korvessa_test_current_base STATIC ${PROJECT_SOURCE_DIR}/tests/support/CurrentBase.cpp)
target_link_libraries(korvessa_test_current_base PUBLIC korvessa_game_api_logic PRIVATE korvessa_gameplay)

# Our own battle scripts fighting whole battles headless. Its users get the data folders
# its battles read (replayData() gives them too).
add_library(korvessa_test_scripted_battle STATIC
  ${PROJECT_SOURCE_DIR}/tests/sources/gameplay/bindings/scripted/ScriptedBattle.cpp)
target_link_libraries(korvessa_test_scripted_battle
  PUBLIC korvessa_lua_support korvessa_gameplay_script korvessa_gameplay korvessa_plist_script korvessa_lua korvessa_game_api_logic
         korvessa_test_current_base
         korvessa_game_api_protocol korvessa_proto korvessa_plist korvessa_file korvessa_core)
add_dependencies(korvessa_test_scripted_battle starbase_test_data)
target_compile_options(korvessa_test_scripted_battle PRIVATE -ffp-contract=off)
target_compile_definitions(korvessa_test_scripted_battle PUBLIC
  KORVESSA_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
  BATTLE_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data/battle"
  STARBASE_DATA_DIR="${starbase_test_data_dir}" STARBASE_BIN_DIR="${starbase_test_bin_dir}")
