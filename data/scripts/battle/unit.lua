-- An attacking unit: it walks its path to the nearest standing building, shoots it once
-- per attack cycle and walks on to the next when it falls. Towers' hits come through its
-- logic; at no health it dies and its object leaves at the next pulse.

Unit = setmetatable({}, {__index = MapObject})
Unit.__index = Unit
BattleScripts.defineClass("unit", Unit)

local STATE_ALIVE, STATE_DEAD = 0, 1
local DEFAULT_WALKER, FLY_WALKER = 0, 1
local TARGET_GROUND = 0
local min = math.min
-- The unit types that heal their own side as they go (the logic calls onMakeHeal).
local HEALER_TYPE = 7

-- The healers' list (BattleScripts.wounded): every living attacker below its maximum
-- health, in the order the attackers came, so that a heal need not walk all of them each
-- step. It may still hold some healed up or fallen since; the walk drops those.
local function noteWounded(unit)
    if unit.inWounded or not unit.alive or not (unit.health < unit.maxHealth) then return end
    local wounded = BattleScripts.wounded
    local index = unit.attackerIndex
    local at = #wounded + 1
    while at > 1 and wounded[at - 1].attackerIndex > index do
        wounded[at] = wounded[at - 1]
        at = at - 1
    end
    wounded[at] = unit
    unit.inWounded = true
    -- A healer that found nobody is skipped by the logic until told.
    if BattleScripts.healersIdle then
        BattleScripts.healersIdle = false
        wakeHealers()
    end
end
Unit.noteWounded = noteWounded

-- The first two living attackers other than `healer` below their maximum health.
local function firstWounded(healer)
    local wounded = BattleScripts.wounded
    local first
    local i = 1
    local other = wounded[1]
    while other do
        if not other.alive or not (other.health < other.maxHealth) then
            other.inWounded = false
            table.remove(wounded, i)
        else
            if other ~= healer then
                if first then return first, other end
                first = other
            end
            i = i + 1
        end
        other = wounded[i]
    end
    return first, nil
end

-- A new unit of `unitType` on `cell`; its twin, or nil when no object could be made. A
-- replayed unit walks the recorded paths and leaves its hits on buildings to the record.
function Unit.spawn(unitType, cell, level, replayed)
    local object = BattleScripts.createMapObject("unit", cell, 1)
    if not object then return nil end
    local twin = object:getLuaObj()
    twin.replayed = replayed or false
    twin:setupUnit(unitType, level, BattleDocuments.unit(unitType))
    return twin
end

function Unit:setupUnit(unitType, level, info)
    self.unitType = unitType
    self.level = level
    self.health = info.health
    self.maxHealth = info.health
    self.dps = info.dps
    self.attackCycle = info.attack_cycle
    self.cooldown = 0
    self.flying = info.flying
    self:readPlace()
    local walker = self.flying and FLY_WALKER or DEFAULT_WALKER
    self.path = createPath(self.centre, info.speed, math.floor(info.attack_range), walker, self.gameObj)
    self.logic = self:createLogic()
    -- The attack log names a unit's moves by its logic's uid, which a replay looks up.
    self.path:setUnitID(self.logic:getUID())
    self.logic:setIsEnemy(true)
    self.logic:setIsFlying(self.flying)
    self.logic:setTargetType(TARGET_GROUND)
    self.alive = true
    local attackers = BattleScripts.attackers
    attackers[#attackers + 1] = self
    self.attackerIndex = #attackers
    if not self.replayed then BattleScripts.acting = BattleScripts.acting + 1 end
    self:chooseTarget()
end

function Unit:createLogic()
    return self.gameObj:createUnitUpdateLogic(self.path, true)
end

-- The unit's own questions from the logic.
function Unit:getUnitCType() return self.unitType end
function Unit:getPriorityBuildingGroup() return 0 end
function Unit:tryToUseQuantumArtifact() return false end
function Unit:tryToUseReflectionArtifact(damage, attacker) end

function Unit:chooseTarget()
    self.attacking = false
    if self.replayed then return end
    self.target = BattleScripts.nearestDefender(self.gameObj:getCenterPosition())
    if not self.target then return end
    -- No way to walk, or already there: it shoots from where it stands.
    if not self.path:gotoTarget(self.target.gameObj) then self.attacking = true end
end

function Unit:onDestinationReached()
    if self.target then self.attacking = true end
end
Unit.onDestinationFailed = Unit.onDestinationReached

-- One pulse: retarget after a fall, else shoot when the cycle allows.
function Unit:act(dt)
    if self.replayed then return end
    -- Every attacker asks this every step: the target's own field, which is all that
    -- BattleBuilding:isStanding answers, without a method call through two classes.
    local target = self.target
    if target and not target.standing then
        self:chooseTarget()
        target = self.target
    end
    if not target or not self.attacking then return end
    self.cooldown = self.cooldown - dt
    if self.cooldown > 0 then return end
    self.cooldown = self.cooldown + self.attackCycle
    self:shoot(self.dps * self.attackCycle)
end

function Unit:shoot(damage)
    self.target:hitBy(self, damage)
end

-- The logic's damage callback: towers' shots, technologies, abilities (negative: healing).
function Unit:receiveDamage(damage, attacker)
    if not self.alive then return false end
    BattleScripts.stats.unitHits = BattleScripts.stats.unitHits + 1
    self.health = min(self.maxHealth, self.health - damage)
    if self.health <= 0 then self:die() end
    noteWounded(self)
    return true
end

-- Every healer heals every step: the smaller health is picked inline as math.min picks it,
-- without a call into C, and a unit already in the healers' list is not noted again.
local function heal(unit, amount)
    if not unit.alive then return false end
    local stats = BattleScripts.stats
    stats.heals = stats.heals + 1
    local health, maxHealth = unit.health + amount, unit.maxHealth
    if health < maxHealth then
        unit.health = health
    else
        unit.health = maxHealth
    end
    if not unit.inWounded then noteWounded(unit) end
    return true
end
Unit.heal = heal

-- Heals the first two other living attackers below their maximum health, in the order
-- they came. A heal touches only the one healed, so both are picked before either is.
-- True when there was nobody: the logic then skips this healer until noteWounded wakes it
-- (after such a walk the list holds no one but the healer, so only a new entry matters).
function Unit:onMakeHeal(dt)
    if self.unitType ~= HEALER_TYPE then return false end
    local first, second = firstWounded(self)
    if not first then
        BattleScripts.healersIdle = true
        return true
    end
    local amount = self.dps * dt
    heal(first, amount)
    if second then heal(second, amount) end
    return false
end

-- The record's hit: a share of the maximum health (negative: healing).
function Unit:replay_receiveDamage(percent)
    if not self.alive then return end
    BattleScripts.stats.unitHits = BattleScripts.stats.unitHits + 1
    self.health = min(self.maxHealth, self.health - self.maxHealth * percent / 100)
    if self.health <= 0 then self:die() end
    noteWounded(self)
end

function Unit:replay_setTargetByUID(uid, object)
    self.targetUid = uid
end

function Unit:die()
    self.alive = false
    self.health = 0
    self.attacking = false
    self.target = nil
    BattleScripts.stats.unitsKilled = BattleScripts.stats.unitsKilled + 1
    self.logic:setState(STATE_DEAD)
    local removals = BattleScripts.removals
    removals[#removals + 1] = self
end

function Unit:destroy()
    if self.path then self.path:destroy() end
    self.path = nil
    MapObject.destroy(self)
end
