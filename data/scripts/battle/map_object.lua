-- What every battle twin answers: the calls the model makes on any map object, and the
-- effects a headless battle has no screen for. A kind overrides what it acts on.

MapObject = MapObject or {}
MapObject.__index = MapObject

local function nothing() end
local function no() return false end

-- Life of the map object.
MapObject.onEvent = nothing
MapObject.onGameSpriteFinish = nothing
function MapObject:destroy()
    self.alive = false
    self.gameObj = nil
    self.logic = nil
end

-- Questions the path finder and the logics ask of whatever stands on a cell.
MapObject.isWall = no
MapObject.isWalkable = no
MapObject.isProxy = no
MapObject.isBuilding = no
MapObject.canDeactivateShield = no
function MapObject:getType() return self.className end
function MapObject:getMaxHealth() return self.maxHealth or 0 end
function MapObject:getVisualLevel() return self.level or 1 end

-- Effects: sprites, plates and sounds belong to the screen.
for _, name in ipairs({
    "onRotationIndexChanged", "onShieldActivated", "onShieldIsOver", "onUpdateBuff", "onAddBuff",
    "onRemoveBuff", "onMakeHeal", "onCritDamage", "onHealEffect", "spawnBulletEffects", "startShootFx",
    "startHitAnimation", "startFirstLightningFx", "startSmallChildLightningFx", "startedAttack",
    "createPlateIfEmpty", "updatePlatePosition", "destroyPlate", "startAppearAnimation", "startQuantumFX",
    "onSpawnWallPortalFX", "onFinishWallPortalFX", "setupWithAPI", "establishHere", "externalUpdate",
    "setActive", "setCapacity", "forceEnd",
    -- a replay's effects of units, heroes and towers
    "replay_respawn", "replay_anabiosis", "replay_durability", "replay_absorbDamage", "replay_startReactivity",
    "replay_startReversibility", "replay_attackTarget", "replay_onTargetCrit", "replay_onUnitStartBerserkEffect",
    "replay_onTowerStartBerserkEffect", "replay_onUnitStartQuantumEffect", "replay_towerStartQuantumEffect",
    "replay_onUnitReflectionDamage", "replay_onTowerReflectionDamage", "replay_onHealEffect", "replay_goToHeroPad",
    "gotoNewDestination",
}) do
    MapObject[name] = MapObject[name] or nothing
end

-- The twin's place, read once its object is placed.
function MapObject:readPlace()
    local position = self.gameObj:getGamePosition()
    self.centre = position:getCenterPosition()
    self.size = position:getSize()
end

-- The object leaves the battle (from the pulse, never from inside its own step).
function MapObject:leave()
    local object = self.gameObj
    if object then object:removeSelf() end
end
