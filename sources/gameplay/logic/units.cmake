# Sources of the battle logic (units), relative to sources/gameplay.
list(APPEND KORVESSA_BATTLE_LOGIC_SOURCES logic/unit_buff.cpp logic/unit_script.cpp logic/unit_sprite_list.cpp
     logic/unit_update_logic.cpp logic/unit_searches.cpp)
