# Sources of the battle logic (paths), relative to sources/gameplay.
list(APPEND KORVESSA_BATTLE_LOGIC_SOURCES map/path.cpp map/space_map.cpp)
