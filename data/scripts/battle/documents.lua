-- The battle's numbers, from the configuration documents "attack" (units, heroes, path
-- finding) and "towers" (each tower kind by level). A missing entry is reported once and
-- its fallback used, so a short document still gives a battle.

BattleDocuments = BattleDocuments or {}

local DATA_STORAGE = 0
local ATTACK_FILE = "configs/logic/attack.plist"
local TOWERS_FILE = "configs/logic/towers.plist"

local reported = {}

local function report(what)
    if reported[what] then return end
    reported[what] = true
    print("battle documents: no entry " .. what .. ", its fallback is used")
end

local function load(path)
    local root = plist_loadFromFile(path, DATA_STORAGE)
    if not root or not root:isValid() then
        report(path)
        return nil
    end
    return root
end

function BattleDocuments.load()
    reported = {}
    BattleDocuments.attack = load(ATTACK_FILE)
    BattleDocuments.towers = load(TOWERS_FILE)
    BattleDocuments.unitCache = {}
    BattleDocuments.heroCache = {}
    BattleDocuments.towerCache = {}
end

-- Reads the keys of `fields` ({key = fallback}) from a dictionary element into a table.
local function readFields(dict, fields, where)
    local out = {}
    for key, fallback in pairs(fields) do
        local elem = dict and dict:getElem(key)
        if elem and elem:isValid() then
            local t = type(fallback)
            if t == "boolean" then out[key] = elem:getBool()
            elseif t == "string" then out[key] = elem:getString()
            else out[key] = elem:getFloat() end
        else
            report(where .. "." .. key)
            out[key] = fallback
        end
    end
    return out
end

local function arrayEntry(root, name, index, where)
    local list = root and root:getElem(name)
    if not list or not list:isValid() then return nil end
    local entry = plist_getElemByIndex(list, index)
    if not entry or not entry:isValid() then
        report(where)
        return nil
    end
    return entry
end

local UNIT_FIELDS = {health = 50, dps = 5, speed = 1, attack_range = 1, attack_cycle = 1, flying = false}
local HERO_FIELDS = {health = 600, dps = 30, speed = 1.5, attack_range = 2, attack_cycle = 1}
local TOWER_FIELDS = {dps = 10, attack_range = 8, dead_zone = 0, attack_cycle = 1, target = "all"}

-- A unit type's numbers (unit types 0 to 9 of the attack document's "battle_units").
function BattleDocuments.unit(unitType)
    local cached = BattleDocuments.unitCache[unitType]
    if cached then return cached end
    local where = "battle_units." .. unitType
    local entry = arrayEntry(BattleDocuments.attack, "battle_units", unitType, where)
    local info = readFields(entry, UNIT_FIELDS, where)
    BattleDocuments.unitCache[unitType] = info
    return info
end

-- A hero type's numbers (tank 0, killer 1, healer 2 of "battle_heroes").
function BattleDocuments.hero(heroType)
    local cached = BattleDocuments.heroCache[heroType]
    if cached then return cached end
    local where = "battle_heroes." .. heroType
    local entry = arrayEntry(BattleDocuments.attack, "battle_heroes", heroType, where)
    local info = readFields(entry, HERO_FIELDS, where)
    BattleDocuments.heroCache[heroType] = info
    return info
end

-- A tower's numbers at a level of its type's list in the towers document: the common ones
-- and the kind's own (`own`: {key = fallback}).
function BattleDocuments.tower(typeName, level, own)
    local key = typeName .. "." .. level
    local cached = BattleDocuments.towerCache[key]
    if cached then return cached end
    local entry = arrayEntry(BattleDocuments.towers, typeName, level, key)
    local info = readFields(entry, TOWER_FIELDS, key)
    for name, value in pairs(readFields(entry, own or {}, key)) do info[name] = value end
    BattleDocuments.towerCache[key] = info
    return info
end

-- Target kinds as the towers document names them; the units' constants ttGround, ttAir, ttAll.
BattleDocuments.targetKinds = {ground = 0, air = 1, all = 2}
