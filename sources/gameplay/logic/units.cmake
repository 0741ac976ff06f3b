# Sources of the battle logic (units), relative to sources/gameplay.
list(APPEND KORVESSA_BATTLE_LOGIC_SOURCES)
