-- A defensive tower: the battle steps its native logic, which picks the units it shoots;
-- this twin gives the logic its numbers from the towers document and falls with its
-- building.

BattleTower = setmetatable({}, {__index = BattleBuilding})
BattleTower.__index = BattleTower

-- Tower kinds by building type: the logic factory, and the kind's own numbers.
local KINDS = {
    gattling_tower = {factory = "createGatlingUpdateLogic"},
    rocket_launcher = {
        factory = "createRocketLauncherUpdateLogic",
        fields = {bullet_speed = 6},
        setup = function(logic, info) logic:setBulletSpeed(info.bullet_speed) end,
    },
    multi_rocket = {
        factory = "createMultiRocketUpdateLogic",
        fields = {time_to_target = 1, splash_range = 0},
        setup = function(logic, info)
            logic:setTimeToTarget(info.time_to_target)
            logic:setSplashRange(info.splash_range)
        end,
    },
    anti_aircraft_tower = {
        factory = "createAntiAirUpdateLogic",
        fields = {bullet_speed = 6, splash_range = 0},
        setup = function(logic, info)
            logic:setBulletSpeed(info.bullet_speed)
            logic:setSplashRange(info.splash_range)
        end,
    },
    tesla_tower = {
        factory = "createTeslaUpdateLogic",
        fields = {first_lightning_delay = 0.3, chain_lightning_delay = 0.2, additional_range = 2},
        setup = function(logic, info)
            logic:setLightningsDelays(info.first_lightning_delay, info.chain_lightning_delay)
            logic:setAdditionalAttackRange(info.additional_range)
        end,
    },
    plasma_tower = {
        factory = "createPlasmaUpdateLogic",
        fields = {appear_delay = 0, bullet_speed = 6},
        setup = function(logic, info)
            logic:setAppearDelay(info.appear_delay)
            logic:setBulletSpeed(info.bullet_speed)
        end,
    },
}

for name in pairs(KINDS) do BattleScripts.defineClass(name, BattleTower) end

function BattleTower:createLogic()
    local kind = KINDS[self.className]
    local info = BattleDocuments.tower(self.className, self.level, kind.fields)
    local logic = self.gameObj[kind.factory](self.gameObj)
    self.logic = logic
    self.buildingLogic = logic:asBuildingUpdateLogic()
    logic:setGameAPIBaseObjectUniqueID(self.uid)
    logic:setAttackRange(info.attack_range)
    logic:setDeadZone(info.dead_zone)
    logic:setDPS(info.dps)
    logic:setAttackCycleTime(info.attack_cycle)
    logic:setTargetType(BattleDocuments.targetKinds[info.target] or 2)
    if kind.setup then kind.setup(logic, info) end
end

function BattleTower:fall()
    BattleBuilding.fall(self)
    self.logic:setDestroyed()
end

-- The multi-rocket tower turns its launchers before it fires, and back when idle.
function BattleTower:prepareForAttack()
    self.logic:setPrepareForAttackState(1)
    self.logic:setPrepareForAttackState(2)
end

function BattleTower:setupIdleState()
    self.logic:setPrepareForAttackState(1)
    self.logic:setPrepareForAttackState(0)
end

-- A plasma tower rises when it first holds a target.
function BattleTower:startAppearAnimation(body, shadow)
    self.logic:setAppeared()
end
