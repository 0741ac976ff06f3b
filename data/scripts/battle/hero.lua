-- A hero: a unit with a hero type and abilities. The native abilities start by their own
-- clocks; the critical-damage burst is fired here at the hero's target, the shield and
-- the healing pulse act through the logics.

Hero = setmetatable({}, {__index = Unit})
Hero.__index = Hero
BattleScripts.defineClass("hero", Hero)

local ABILITY_CRITICAL_DAMAGE = 1
-- Each hero type's ability: the tank's full shield, the killer's critical damage, the
-- healer's healing pulse.
local ABILITY_OF_TYPE = {[0] = 0, [1] = 1, [2] = 2}

function Hero.spawn(heroType, cell, level)
    local replayed = BattleScripts.replaying
    local object = BattleScripts.createMapObject("hero", cell, 1)
    if not object then return nil end
    local twin = object:getLuaObj()
    twin.heroType = heroType
    twin.replayed = replayed
    local info = BattleDocuments.hero(heroType)
    twin:setupUnit(-1, level or 1, {
        health = info.health, dps = info.dps, speed = info.speed, attack_range = info.attack_range,
        attack_cycle = info.attack_cycle, flying = false,
    })
    twin.heroLogic:setHeroType(heroType)
    twin.heroLogic:addAbility(ABILITY_OF_TYPE[heroType], level)
    return twin
end

-- The hero logic, and the same logic under the unit class for the unit's settings.
function Hero:createLogic()
    self.heroLogic = self.gameObj:createHeroUpdateLogic(self.path)
    return self.heroLogic:getUnitUpdateLogic()
end

function Hero:getUnitCType() return 0 end

function Hero:onStartAbility(abilityType, power, shots)
    BattleScripts.stats.abilities = BattleScripts.stats.abilities + 1
    if abilityType ~= ABILITY_CRITICAL_DAMAGE or not self.target or not self.target:isStanding() then return end
    for _ = 1, math.floor(shots or 0) do
        if not self.target:isStanding() then break end
        self:shoot(self.dps * (power or 1))
    end
end

-- An EMP strike or hacking of the defender's side holds the hero; it shoots again after.
function Hero:addEmpBlock() self.blocked = true end
function Hero:removeEmpBlock() self.blocked = false end
function Hero:addHacking() self.blocked = true end
function Hero:removeHacking() self.blocked = false end

function Hero:act(dt)
    if self.blocked then return end
    Unit.act(self, dt)
end

function Hero:replay_setHealthPercent(percent)
    if not self.alive then return end
    self.health = self.maxHealth * percent / 100
    if self.health <= 0 then self:die() end
    Unit.noteWounded(self)
end
