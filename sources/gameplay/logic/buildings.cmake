# Sources of the battle logic (buildings), relative to sources/gameplay.
list(APPEND KORVESSA_BATTLE_LOGIC_SOURCES)
