# Sources of the battle logic (towers), relative to sources/gameplay.
list(APPEND KORVESSA_BATTLE_LOGIC_SOURCES logic/tower_logic.cpp logic/tower_kinds.cpp logic/bullet.cpp)
