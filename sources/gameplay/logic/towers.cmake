# Sources of the battle logic (towers), relative to sources/gameplay.
list(APPEND KORVESSA_BATTLE_LOGIC_SOURCES)
