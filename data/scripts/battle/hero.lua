-- A hero: a unit with a hero type and abilities. The native abilities start by their own
-- clocks; the critical-damage burst is fired here at the hero's target, the shield and
-- the healing pulse act through the logics. On a screen the hero is drawn as the 3D hero
-- model, which stands, walks and shoots as the hero does.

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
    twin:addModel()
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
local function setBlocked(hero, blocked)
    hero.blocked = blocked
    hero:showMotion()
end
-- A replay runs no strike: the attack log holds the hero's EMP block (technology action 4)
-- from its start to its end, so that the replayed hero stands still for as long.
local TECH_ACTION_EMP = 4
local function recordEmp(hero, on)
    if BattleScripts.replaying or not hero.logic or not StarBaseHelper then return end
    local info = StarBaseHelper:getAttackInfoPtr()
    if info then info:techAction(TECH_ACTION_EMP, hero.logic:getUID(), on) end
end
function Hero:addEmpBlock()
    setBlocked(self, true)
    recordEmp(self, true)
end
function Hero:removeEmpBlock()
    setBlocked(self, false)
    recordEmp(self, false)
end
function Hero:addHacking() setBlocked(self, true) end
function Hero:removeHacking() setBlocked(self, false) end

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

-- ---- on screen ----
-- Only what the hero shows: nothing here changes the battle. A battle without a screen, or a
-- client without the model, leaves the hero to the screen's drawing of every attacker.

local CARRIER_MATERIAL = "hero_model_carrier"
-- The model is drawn while its carrier sprite is in view: the carrier covers it, standing
-- on the hero's point.
local CARRIER_SIZE = 56
local MODEL_SCALE = 1

local function onScreen()
    return BattleScreen ~= nil and BattleScreen.active ~= nil and BattleScreen.active()
end

function Hero:addModel()
    if not onScreen() or not Sprite or not Material_createWithSizeAndColor then return end
    if not Material:get(CARRIER_MATERIAL) then
        Material_createWithSizeAndColor(CARRIER_MATERIAL, Vec2(4, 4), 0xFFFFFFFF)
    end
    local material = Material:get(CARRIER_MATERIAL)
    local carrier = material and Sprite:create(material, self.gameObj:getZ() + 2)
    if not carrier then return end
    carrier:setSize(Vec2(CARRIER_SIZE, CARRIER_SIZE))
    self.logic:addSpriteToUpdateList(carrier, Vec2(-CARRIER_SIZE * 0.5, -CARRIER_SIZE * 0.8), 2, false, false)
    local model = self.heroLogic:addHeroEntity(Vec2(0, 0), MODEL_SCALE)
    if not model then
        self.logic:removeSpriteFromUpdateList(carrier)
        carrier:destroy()
        return
    end
    self.carrier, self.model = carrier, model
    self.motion = nil
    self:showMotion()
end

-- Shooting, walking or standing, each started once as the hero changes.
function Hero:showMotion()
    if not self.model then return end
    local motion = "idle"
    if not self.blocked then
        if self.attacking then motion = "fire" elseif self.walking then motion = "walk" end
    end
    if motion == self.motion then return end
    self.motion = motion
    local logic = self.heroLogic
    if motion == "fire" then logic:startFireAnimation()
    elseif motion == "walk" then logic:startWalkAnimation()
    else logic:startIdleAnimation() end
end

function Hero:chooseTarget()
    Unit.chooseTarget(self)
    self.walking = self.target ~= nil and not self.attacking
    self:showMotion()
end

function Hero:onDestinationReached()
    Unit.onDestinationReached(self)
    self.walking = false
    self:showMotion()
end
Hero.onDestinationFailed = Hero.onDestinationReached

-- A replayed hero walks the paths of its record.
function Hero:gotoNewDestination()
    self.walking = true
    self:showMotion()
end

function Hero:destroy()
    if self.carrier then self.carrier:destroy() end
    self.carrier, self.model = nil, nil
    Unit.destroy(self)
end
