-- Technologies used by the attack: each is a map object whose technology logic the battle
-- steps. The strikes against defenders take the standing buildings within their radius as
-- targets; the attackers' support acts on the units around it by itself.

Technology = setmetatable({}, {__index = MapObject})
Technology.__index = Technology
BattleScripts.defineClass("tech", Technology)

-- By the `techs` constants (ttAirStrike 0 ... ttHacking 9): the factory, and whether the
-- technology strikes the defenders' buildings.
local KINDS = {
    [0] = {factory = "createAirStrikeUpdateLogic", strikes = true},
    [1] = {factory = "createKineticArmorUpdateLogic"},
    [2] = {factory = "createEarthquakeUpdateLogic", strikes = true},
    [3] = {factory = "createFuryUpdateLogic"},
    [4] = {factory = "createEmpStrikeUpdateLogic", strikes = true},
    [5] = {factory = "createNanoHealUpdateLogic"},
    [6] = {factory = "createTeleportUpdateLogic"},
    [7] = {factory = "createEnergyShieldUpdateLogic"},
    [8] = {factory = "createDurtyBombUpdateLogic", strikes = true},
    [9] = {factory = "createHackingUpdateLogic", strikes = true},
}

-- Uses technology `techType` at `level` around `cell`; its twin, or nil.
function Technology.start(techType, cell, level)
    local kind = KINDS[techType]
    if not kind then
        print("startTech: no technology of type " .. tostring(techType))
        return nil
    end
    local object = BattleScripts.createMapObject("tech", cell, 1)
    if not object then return nil end
    local twin = object:getLuaObj()
    twin.techType = techType
    local logic = object[kind.factory](object)
    twin.logic = logic
    logic:setPosition(cell)
    logic:setLevel(level)
    if kind.strikes then
        local targets = BattleScripts.defendersWithin(cell, logic:getRange())
        for i = 1, #targets do logic:addTarget(targets[i]) end
    end
    logic:start()
    twin.alive = true
    return twin
end
