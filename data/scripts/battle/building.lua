-- A star-base building in the battle: its logic is bound to the building of the base by
-- uid, so its health is the base's; units' and technologies' hits go through the logic to
-- the base, and a building at no health falls.

BattleBuilding = setmetatable({}, {__index = MapObject})
BattleBuilding.__index = BattleBuilding

-- The building kinds of a base that fight as plain buildings.
for _, name in ipairs({
    "headquarters", "dron_pod", "titan_mine", "energy_generator", "atomic_cavalry", "titan_storage",
    "energy_storage", "shell_squadron", "command_center", "star_port", "academy", "machine_shop",
    "heavy_vehicle_factory", "corporate_hq", "tech_force_zeta", "wall", "amplifying_tower", "helipad",
    "tech_facility", "space_shuttle",
}) do
    BattleScripts.defineClass(name, BattleBuilding)
end

function BattleBuilding:isBuilding() return true end
function BattleBuilding:isWall() return self.className == "wall" end
function BattleBuilding:getBuildingType() return self.buildingType or 0 end

-- Called by the battle's set-up once the object stands on its cells.
function BattleBuilding:setupBattle(uid, buildingType, level)
    self.uid = uid
    self.buildingType = buildingType
    self.level = level
    self:createLogic()
    self.buildingLogic:setBuildingUID(uid)
    self:readPlace()
    self.alive = true
    self.standing = true
    local defenders = BattleScripts.defenders
    defenders[#defenders + 1] = self
    local byUid = BattleScripts.defendersByUid
    if uid ~= nil and byUid[uid] == nil then byUid[uid] = self end
end

function BattleBuilding:createLogic()
    self.logic = self.gameObj:createBuildingUpdateLogic()
    self.buildingLogic = self.logic
end

function BattleBuilding:isStanding() return self.standing end

-- A unit's hit, through the building logic (towers answer with their artifacts first).
function BattleBuilding:hitBy(attacker, damage)
    if not self.standing then return false end
    BattleScripts.stats.buildingHits = BattleScripts.stats.buildingHits + 1
    return self.buildingLogic:receiveDamage(damage, attacker)
end

-- The logic's callback: damage (negative: healing) for the base's building. In a replay
-- the record alone changes a building's health.
function BattleBuilding:receiveDamage(amount)
    if not self.standing or BattleScripts.replaying then return false end
    self.buildingLogic:makeDamage(amount)
    if self.buildingLogic:isStateDestroyed() then self:fall() end
    return true
end

-- A recorded change of whole health percents: the building ends at the percent the live
-- battle left it at. The star base's building gives the health it is measured by.
function BattleBuilding:replay_takeDamagePercent(percent)
    if not self.standing then return end
    local building = StarBaseHelper and StarBaseHelper.getBuildingByUID and StarBaseHelper:getBuildingByUID(self.uid)
    if not building then
        print("replay: no star-base building " .. tostring(self.uid))
        return
    end
    local health, maxHealth = building:getHealth(), building:getMaxHealth()
    if maxHealth <= 0 then return end
    local now = math.floor(health * 100 / maxHealth)
    if now < 1 and health > 0 then now = 1 end
    local after = math.max(0, math.min(100, now - percent))
    if after == now then return end
    -- Half a percent above the mark, so that the whole percent reads back exactly.
    local target = after == 0 and 0 or math.min(maxHealth, maxHealth * (after + 0.5) / 100)
    BattleScripts.stats.buildingHits = BattleScripts.stats.buildingHits + 1
    self.buildingLogic:makeDamage(health - target)
    if self.buildingLogic:isStateDestroyed() then self:fall() end
end

function BattleBuilding:takeTechDamage(damage)
    self:receiveDamage(damage)
end

function BattleBuilding:fall()
    self.standing = false
    BattleScripts.stats.buildingsDestroyed = BattleScripts.stats.buildingsDestroyed + 1
end

-- Technologies block and hack towers only; a plain building takes note and goes on.
function BattleBuilding:addEmpBlock() self.empBlocked = true end
function BattleBuilding:removeEmpBlock() self.empBlocked = false end
function BattleBuilding:addHacking() self.hacked = true end
function BattleBuilding:removeHacking() self.hacked = false end
function BattleBuilding:startDurability(seconds) end
function BattleBuilding:absorbDamageFromTarget(attacker, amount) end
function BattleBuilding:tryToUseReflectionArtifact(attacker, amount) end
function BattleBuilding:spawnHero() return false end
