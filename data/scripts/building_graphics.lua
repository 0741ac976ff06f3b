-- The pictures of the base's buildings by type name, and whether a building can be shown
-- with what is loaded now: the engine asks before it puts a building that an offer
-- brought on the map, and restarts the game when the answer is no.

BuildingGraphics = BuildingGraphics or {}
BuildingGraphics.FOLDER = "textures/buildings"
BuildingGraphics.pictures = {
    headquarters = "bld_headquarters",
    dron_pod = "bld_dron_pod",
    titan_mine = "bld_titan_mine",
    energy_generator = "bld_energy_generator",
    titan_storage = "bld_titan_storage",
    energy_storage = "bld_energy_storage",
}

local RT_MATERIAL = 1 -- the resource loader's kind of a material
local RS_LOADED = 0
local DATA_STORAGE = 0

-- One picture serves every level. A building this view does not draw lacks nothing, and a
-- restart would load nothing more for it.
function hasResourcesForBuilding(typeName, level)
    local picture = BuildingGraphics.pictures[typeName]
    if not picture then return true end
    return resource_loader_getResourceState(RT_MATERIAL, picture, BuildingGraphics.FOLDER, DATA_STORAGE) == RS_LOADED
end
