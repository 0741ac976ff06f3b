-- The battle's scripts: every map object of a battle gets its script twin here, and the
-- twins play the scripts' side of the fight. Units and heroes walk their paths to the
-- nearest standing building and shoot it, towers shoot the units by themselves, heroes'
-- abilities fire, and technologies are used where the attack asks for them.
--
-- Nothing here decides by the order of `pairs` over tables keyed by objects: every list
-- the battle walks is an array in the order its twins were made, so a battle plays the
-- same in every process and at every frame rate.

BattleScripts = BattleScripts or {}

-- Script classes by the class name the model gives a map object. Buildings go by their
-- type name; the towers' names pick their tower class.
BattleScripts.classes = BattleScripts.classes or {}

function BattleScripts.defineClass(className, class)
    BattleScripts.classes[className] = class
end

require("battle/documents")
require("battle/map_object")
require("battle/building")
require("battle/tower")
require("battle/unit")
require("battle/hero")
require("battle/technology")

-- The list of the state digest, one for every step of a battle.
local digestList = {}

-- A new battle: no twins yet, the documents read again.
function BattleScripts.reset()
    BattleScripts.twins = {}        -- every twin, in the order made
    BattleScripts.attackers = {}    -- units and heroes
    BattleScripts.defenders = {}    -- buildings and towers
    BattleScripts.defendersByUid = {} -- the first defender of each uid
    BattleScripts.removals = {}     -- twins whose objects leave at the next pulse
    BattleScripts.wounded = {}      -- attackers that may be below their maximum health
    BattleScripts.acting = 0        -- attackers that act by themselves (not replayed)
    BattleScripts.healersIdle = false -- a healer found nobody to heal: wake them on a new wound
    BattleScripts.time = 0
    BattleScripts.stats = {unitHits = 0, buildingHits = 0, buildingsDestroyed = 0, unitsKilled = 0,
                           abilities = 0, techHits = 0, heals = 0}
    BattleScripts.pulse = nil
    BattleScripts.replaying = false
    digestList = {}
    BattleDocuments.load()
    return true
end

-- How a map object is made: the game's own "createGameObject"; a headless runner puts its
-- own in place so that the object joins the battle it steps.
BattleScripts.createMapObject = BattleScripts.createMapObject or function(className, cell, size)
    local object = createGameObject(className)
    if not object then return nil end
    local position = object:getGamePosition()
    position:setSize(size)
    position:setPosFromCenter(cell)
    return object
end

-- The battle's twin of a map object.
function BattleScripts.createTwin(className, gameObj)
    local class = className and BattleScripts.classes[className]
    if not class then
        print("LuaCreateGameObject: no battle class '" .. tostring(className) .. "'")
        return nil
    end
    local twin = setmetatable({gameObj = gameObj, className = className}, class)
    local twins = BattleScripts.twins
    twins[#twins + 1] = twin
    twin.number = #twins
    return twin
end

-- The engine's call for every new map object. A screen that draws the battle puts its own
-- maker in `BattleScripts.makeObject` (it builds on createTwin).
function LuaCreateGameObject(className, gameObj)
    return (BattleScripts.makeObject or BattleScripts.createTwin)(className, gameObj)
end

-- The battle's pulse: one map object whose timed-events logic calls `update` every step.
local Pulse = setmetatable({}, {__index = MapObject})
Pulse.__index = Pulse
BattleScripts.defineClass("battle_pulse", Pulse)

function Pulse:update(dt)
    BattleScripts.update(dt)
    return true
end

function BattleScripts.start()
    local object = BattleScripts.createMapObject("battle_pulse", Vec2(0, 0), 1)
    if not object then return false end
    object:createTimedEventsUpdater()
    BattleScripts.pulse = object:getLuaObj()
    return true
end

-- One step of the scripts' side: attackers act in the order they came, then the objects
-- of the fallen leave. A replayed attacker's act does nothing, so a replay walks none.
function BattleScripts.update(dt)
    BattleScripts.time = BattleScripts.time + dt
    if BattleScripts.acting > 0 then
        local attackers = BattleScripts.attackers
        for i = 1, #attackers do
            local attacker = attackers[i]
            if attacker.alive then attacker:act(dt) end
        end
    end
    local removals = BattleScripts.removals
    if #removals > 0 then
        BattleScripts.removals = {}
        for i = 1, #removals do removals[i]:leave() end
    end
end

-- The nearest standing building to a cell; ties go to the one made first.
function BattleScripts.nearestDefender(cell)
    local best, bestDistance = nil, 0
    local defenders = BattleScripts.defenders
    for i = 1, #defenders do
        local defender = defenders[i]
        if defender:isStanding() then
            local c = defender.centre
            local dx, dy = c.x - cell.x, c.y - cell.y
            local d = dx * dx + dy * dy
            if not best or d < bestDistance then
                best, bestDistance = defender, d
            end
        end
    end
    return best
end

function BattleScripts.defendersWithin(cell, radius)
    local found = {}
    local defenders = BattleScripts.defenders
    for i = 1, #defenders do
        local defender = defenders[i]
        if defender:isStanding() then
            local c = defender.centre
            local dx, dy = c.x - cell.x, c.y - cell.y
            if dx * dx + dy * dy <= radius * radius then found[#found + 1] = defender end
        end
    end
    return found
end

-- A screen that draws the battle shows each attacker as it joins (`BattleScripts.showAttacker`).
local function joined(twin)
    local show = BattleScripts.showAttacker
    if twin and show then show(twin) end
    return twin
end

-- Attack entry points. A replay spawns with `true` in place of the level: the unit then
-- follows the record instead of choosing and shooting by itself. A screen that lands the
-- player's taps puts its own lander in `BattleScripts.landUnit`.
function spawnUnit(unitType, cell, level)
    if BattleScripts.landUnit then return joined(BattleScripts.landUnit(unitType, cell, level)) end
    if type(level) == "boolean" then return joined(Unit.spawn(unitType, cell, 1, level)) end
    return joined(Unit.spawn(unitType, cell, level or 1))
end

function cloneUnit(unitType, cell)
    return joined(Unit.spawn(unitType, cell, 1, BattleScripts.replaying))
end

function spawnHero(heroType, cell, level)
    return joined(Hero.spawn(heroType, cell, level or 1))
end

-- The defense waves' spawns: the wave sets each attacker's health and damage per second.
-- True when it stands on the map; the waves log a refusal and go on.
local function defendAgainst(twin, health, dps)
    if not twin then return false end
    twin.health, twin.maxHealth, twin.dps = health, health, dps
    joined(twin)
    return true
end

function spawnUnitForDefenseMode(unitType, cell, health, dps)
    return defendAgainst(Unit.spawn(unitType, cell, 1), health, dps)
end

function spawnHeroForDefenseMode(heroType, cell, health, dps)
    return defendAgainst(Hero.spawn(heroType, cell, 1), health, dps)
end

function startTech(techType, cell, level)
    return Technology.start(techType, cell, level or 0)
end

-- A technology's hit on a defender: the twin takes it as damage from no attacker.
function inflictDamageToDefenser(twin, damage)
    if type(twin) ~= "table" or not twin.takeTechDamage then return end
    BattleScripts.stats.techHits = BattleScripts.stats.techHits + 1
    twin:takeTechDamage(damage)
end

-- The developer build's echo of the same hit; the battle has nothing to show.
function techDebug_inflictDamageToDefenser(twin, damage) end

-- ---- replays ----

-- A replay's battle: the listener is installed before the battle's first step, and from
-- then on the record says what attackers and buildings do.
function BattleScripts.startReplay()
    BattleScripts.replaying = true
    setupReplayListener()
    return true
end

function BattleScripts.stopReplay()
    shutdownReplayListener()
    BattleScripts.replaying = false
    return true
end

function BattleScripts.defenderByUid(uid)
    return BattleScripts.defendersByUid[uid]
end

-- A building's recorded loss of health percent (negative: repair).
function replay_inflictDamageToBuildingByUID(uid, percent)
    local twin = BattleScripts.defenderByUid(uid)
    if not twin then
        print("replay: no building " .. tostring(uid))
        return
    end
    twin:replay_takeDamagePercent(percent)
end

-- Our battle has no mercenary army; the record's special units are reported and skipped.
function spawnSpecialUnit(kind, group, cell)
    print("replay: no special unit of kind " .. tostring(kind))
end

-- Effects of the record that a headless battle has nothing to show for: a hero back on its
-- pad, the technologies' actions, buffs and ends (their logics act by themselves).
function restoreHero(heroType) end
function techAction(kind, uid, on) end
function techUpdateBuff(kind, a, b, c) end
function techFinish(uid) end

-- The scripts' state as numbers, in the order the twins were made: it joins every
-- battle step's hash.
function BattleScripts.digest()
    local out = digestList
    local twins = BattleScripts.twins or {}
    local n = 0
    for i = 1, #twins do
        local twin = twins[i]
        local target = twin.target
        out[n + 1] = twin.health or 0
        out[n + 2] = target and target.number or 0
        out[n + 3] = twin.cooldown or 0
        out[n + 4] = twin.alive and 1 or 0
        n = n + 4
    end
    for i = #out, n + 1, -1 do out[i] = nil end
    return out
end
