# Sources of the battle logic (buildings), relative to sources/gameplay.
list(APPEND KORVESSA_BATTLE_LOGIC_SOURCES logic/building_update_logic.cpp logic/hero_pad_update_logic.cpp
     logic/dron_update_logic.cpp logic/hero_update_logic.cpp logic/hero_ability.cpp)
