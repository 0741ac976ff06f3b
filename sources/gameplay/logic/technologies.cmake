# Sources of the battle logic (technologies), relative to sources/gameplay.
list(APPEND KORVESSA_BATTLE_LOGIC_SOURCES)
