# Sources of the battle logic (technologies), relative to sources/gameplay.
list(APPEND KORVESSA_BATTLE_LOGIC_SOURCES logic/tech_update_logic.cpp logic/tech_attackers.cpp logic/tech_defensers.cpp)
