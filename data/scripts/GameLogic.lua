-- The game's scripts for a scene: the entry points the game session calls, and a small
-- star-base view of our own. Each building of the base becomes a map object of the class
-- named after its type; it draws its picture on its cells with its level, and a tap on it
-- starts its upgrade when the base allows one. In an attack or its replay the buildings
-- are the battle's (battle_screen.lua) and keep only their blocks from this view.

Vec2 = Vec2 or function(x, y) return {x = x, y = y} end

require("battle_screen")
require("building_graphics")

GameLogic = GameLogic or {}

local PICTURE_FOLDER = BuildingGraphics.FOLDER
local MAP_FOLDER = "textures/map"
local MAP_TILES = 6
-- The ground tiles' name prefixes by surface type, as the map background names them.
local TILE_PREFIXES = {[0] = "", [1] = "crystals_", [3] = "lava_", [4] = "desert_"}
local RT_MATERIAL = 1 -- the resource loader's kind of a material
local DATA_STORAGE = 0
local LABEL_FONT = "Bender"
local LABEL_COLOUR = 0xFFFFFFFF

local function nothing() end

-- A text of the bundled localisation, formatted with the rest of the arguments.
function GameLogic.text(key, fallback, ...)
    local text = HUD and HUD.text and HUD.text(key, fallback) or fallback
    return string.format(text, ...)
end

-- A building type's name for the player: "IDS_KRV_BUILDING_<TYPE>" of the localisation,
-- else the type's own name with spaces.
function GameLogic.buildingName(typeName)
    local plain = tostring(typeName):gsub("_", " ")
    plain = plain:sub(1, 1):upper() .. plain:sub(2)
    return GameLogic.text("IDS_KRV_BUILDING_" .. tostring(typeName):upper(), plain)
end

-- ---------------------------------------------------------------------------------------
-- Map objects of buildings

-- What the classes share; each class names its picture.
local BuildingObject = {}
BuildingObject.__index = BuildingObject

local buildingClasses = {}
local livingObjects = {}
-- Those whose label shows an upgrade's clock, which ticks between the base's calls.
local upgrading = {}

local function defineBuildingClass(typeName, picture)
    local class = setmetatable({typeName = typeName, picture = picture}, BuildingObject)
    class.__index = class
    buildingClasses[typeName] = class
    _G[typeName] = class
    return class
end

for typeName, picture in pairs(BuildingGraphics.pictures) do defineBuildingClass(typeName, picture) end

function BuildingObject:setStarbaseObjectAPI(building)
    self.building = building
    -- The footprint must be known before the map places the object.
    local size = Building:getInfo_sizeOnMap(building:getBuildingType())
    local corner = building:getPosition()
    local position = self.gameObj:getGamePosition()
    position:setSize(size)
    position:setPosition(Vec2(corner.x, corner.y))
    self.size = size
    self.corner = corner
end

function BuildingObject:setupWithAPI()
    local material = Material:get(self.picture)
    if not material then
        print("GameLogic: the picture '" .. self.picture .. "' is not loaded")
        return
    end
    self.sprite = Sprite:create(material, self.gameObj:getZ())
    self:place()
    self:showLevel()
end

function BuildingObject:establishHere()
    fillCellsWithObject(Vec2(self.corner.x, self.corner.y), self.size, self.gameObj)
end

-- The footprint's centre on the map, and the picture standing on it: the footprint's
-- diamond is the bottom of the picture.
function BuildingObject:place()
    if not self.sprite then return end
    local half = self.size * 0.5
    local centre = cellToPos(Vec2(self.corner.x + half, self.corner.y + half))
    local cell = getCellSizes()
    local size = self.sprite:getSize()
    local diamondHalfHeight = self.size * cell.y
    self.viewCentre = centre
    self.sprite:setPosition(Vec2(centre.x - size.x * 0.5, centre.y + diamondHalfHeight - size.y))
end

local function clockText(seconds)
    local s = math.max(0, math.ceil(seconds))
    if s >= 3600 then return string.format("%d:%02d:%02d", math.floor(s / 3600), math.floor(s / 60) % 60, s % 60) end
    return string.format("%d:%02d", math.floor(s / 60), s % 60)
end

-- The building's name over its level, and a running upgrade's next level with its time left.
function BuildingObject:levelText()
    local b = self.building
    local text = GameLogic.buildingName(self.typeName) .. "\nLv " .. b:getLevel()
    if b:isUpgrading() then text = text .. " > " .. (b:getLevel() + 1) .. "  " .. clockText(b:getUpgradeRemainedTime()) end
    return text
end

function BuildingObject:showLevel()
    if not self.sprite or not self.building then return end
    upgrading[self] = self.building:isUpgrading() or nil
    local text = self:levelText()
    if text == self.labelText then return end
    self:removeLabel()
    local name = Material_createMaterialWithText(text, 240, LABEL_FONT, 22, LABEL_COLOUR, true)
    local material = name ~= "" and Material:get(name) or nil
    if not material then return end
    self.labelText = text
    self.labelMaterial = name
    self.label = Sprite:create(material, self.gameObj:getZ() + 1)
    -- On the block's top face, whose centre lies half a footprint below the picture's top.
    local size, picture = self.label:getSize(), self.sprite:getPosition()
    local top = Vec2(picture.x + self.sprite:getSize().x * 0.5, picture.y + self.size * getCellSizes().y)
    self.label:setPosition(Vec2(top.x - size.x * 0.5, top.y - size.y * 0.5))
end

function BuildingObject:removeLabel()
    if self.label then self.label:destroy() end
    if self.labelMaterial then Material_release(self.labelMaterial) end
    self.label, self.labelMaterial, self.labelText = nil, nil, nil
end

-- A touch on the picture or on the cells under it.
function BuildingObject:getInside(point)
    if self.sprite then
        local p, size = self.sprite:getPosition(), self.sprite:getSize()
        if point.x >= p.x and point.x < p.x + size.x and point.y >= p.y and point.y < p.y + size.y then return true end
    end
    if not self.corner then return false end
    local cell = posToCell(point)
    return cell.x >= self.corner.x and cell.x < self.corner.x + self.size and cell.y >= self.corner.y and
               cell.y < self.corner.y + self.size
end

function BuildingObject:isWalkable() return false end
function BuildingObject:canDrag() return false end
function BuildingObject:isProxy() return false end
-- A second tap on the same building is one more tap.
function BuildingObject:doubleTapped() return false end

local RESOURCE_NAMES = {[0] = "titan", [1] = "energy"}

-- Why the base refuses this building's upgrade now, in one line.
function BuildingObject:refusal()
    local b, name = self.building, GameLogic.buildingName(self.typeName)
    local t = GameLogic.text
    if b:isUpgrading() then return t("IDS_KRV_UPGRADE_RUNNING", "%s is being upgraded already", name) end
    local type, level = b:getBuildingType(), b:getLevel()
    if level >= Building:getInfo_maxLevelWithLimits(type) then
        return t("IDS_KRV_UPGRADE_MAX_LEVEL", "%s is at its highest level", name)
    end
    if not b:isHqLevelEnoughForUpgrade() then
        return t("IDS_KRV_UPGRADE_NEEDS_HQ", "%s needs a higher headquarters level", name)
    end
    local resource = Building:getInfo_upgradeCostResource(type, level)
    local cost = Building:getInfo_upgradeCost(type, level)
    local base = StarBaseHelper:getStarBase()
    if base and RESOURCE_NAMES[resource] and base:getResource(resource) < cost then
        return t("IDS_KRV_UPGRADE_NEEDS_RESOURCE", "%s needs %d %s", name, cost, RESOURCE_NAMES[resource])
    end
    return t("IDS_KRV_UPGRADE_NO_DRONE", "%s waits for a free drone", name)
end

-- A tap starts the upgrade when the base allows one, or says why it does not.
function BuildingObject:singleTapped()
    local b = self.building
    if not b then return false end
    if not b:canUpgrade() then
        local why = self:refusal()
        print("GameLogic: " .. self.typeName .. " cannot be upgraded now: " .. why)
        if HUD and HUD.showMessage then HUD.showMessage(why) end
        return true
    end
    if b:startUpgrade() then
        print("GameLogic: upgrade of " .. self.typeName .. " started")
        if HUD and HUD.showMessage then HUD.showMessage("") end
    end
    self:showLevel()
    GameLogic.refreshResources()
    return true
end

function BuildingObject:setSelected(selected)
    if self.sprite then self.sprite:setColorARGB(selected and 0xFFFFFFC0 or 0xFFFFFFFF) end
end

function BuildingObject:onUpgradeStateChanged() self:showLevel() end

function BuildingObject:destroy()
    self:removeLabel()
    if self.sprite then self.sprite:destroy() end
    self.sprite = nil
    livingObjects[self] = nil
    upgrading[self] = nil
end

-- A battle's building: the battle twin fights, this view draws its block. The level label
-- and the upgrade tap belong to the own base.
local function attachBlockView(class)
    return function(twin)
        twin.typeName, twin.picture = class.typeName, class.picture
        twin.setupWithAPI, twin.establishHere = BuildingObject.setupWithAPI, BuildingObject.establishHere
        twin.place, twin.getInside, twin.setSelected = BuildingObject.place, BuildingObject.getInside, BuildingObject.setSelected
        twin.showLevel, twin.onUpgradeStateChanged = nothing, nothing
        twin.setStarbaseObjectAPI = function(self, building)
            BuildingObject.setStarbaseObjectAPI(self, building)
            self:setupBattle(building:getUID(), building:getBuildingType(), building:getLevel())
        end
        -- Taps on the map belong to the landing of units.
        twin.singleTapped = function() return false end
        local battleDestroy = twin.destroy
        twin.destroy = function(self)
            if self.sprite then self.sprite:destroy() end
            self.sprite = nil
            battleDestroy(self)
        end
    end
end

-- The scene's map objects: the battle's twins in an attack or its replay, else this view's.
function BattleScripts.makeObject(className, gameObj)
    local class = buildingClasses[className]
    if BattleScreen.active() then
        local twin = BattleScreen.createObject(className, gameObj, class and {attach = attachBlockView(class)})
        if className == "headquarters" then GameLogic.headquarters = twin end
        return twin
    end
    if not class then return nil end
    local object = setmetatable({gameObj = gameObj}, class)
    livingObjects[object] = true
    if className == "headquarters" then GameLogic.headquarters = object end
    return object
end

-- ---------------------------------------------------------------------------------------
-- The handler of the star base's events

local GameAPIEventHandler = {}
GameAPIEventHandler.__index = GameAPIEventHandler

-- The base's events that this view has nothing to show for: taken and dropped on purpose.
-- Every other event the model sends has its handler below (the script contract test
-- checks that the two lists hold every event).
local IGNORED_EVENTS = {
    "onAccountServiceHasConnectedBase", "onAdditionalDroneGainedTarget", "onArtifactListUpdated",
    "onArtifactUpgradeFinished", "onBattleTimerSecondsChanged", "onBuildingApiUpdatedFromOffer",
    "onBuildingCreated", "onBuildingExpired", "onBuyCardPack", "onBuyMiniboost", "onChangeAccountInfo",
    "onChangeOffer", "onChangePlayerLeague", "onCloseOfferPopup", "onCorpMassacreLoaded", "onCorpWarsLoaded",
    "onCorporationChanged", "onCorporationCrystalsChanged", "onCorporationExpChanged",
    "onCorporationLevelChanged", "onCorporationsLeagueRatingResponse", "onCorporationsRatingResponse",
    "onCountryRatingResponse", "onCouponApplyResult", "onCurrentDuelStateLoaded",
    "onDailyRewardsBuildBuilding", "onDailyRewardsDayReached", "onDailyRewardsLoaded",
    "onDailyRewardsTimeIsUp", "onDecorationSold", "onDronesStateChanged", "onDuelHistoryLoaded",
    "onEventMissionComplete", "onEventMissionNew", "onEventPointsChanged", "onEventRewardCollected",
    "onExpChanged", "onFinishAdvisor", "onForceDebriefingVideoCallback", "onGarbageRemoved",
    "onGlobalRatingResponse", "onHeroLevelUpCancel", "onHeroLevelUpComplete", "onHeroLevelUpStarted",
    "onHeroRepairCallback", "onHireAdvisor", "onLoadingAttackFinish", "onMassacreRatingLoaded",
    "onMercenariesCooldownExpired", "onMineAntimatterStart", "onMineAntimatterStop", "onMineBoostFinished",
    "onMineBoostStarted", "onMiniBoostFinished", "onMissionComplete", "onMissionStateChanged",
    "onMissionsLoaded", "onModuleInventoryUpdated", "onModuleUpgradeFinished", "onOfferRewardAction",
    "onOffersCrystalPriceLoaded", "onPlayerMassacreLoaded", "onPlayerProfileResponse",
    "onPlayerRequestResponse", "onProductionTechsCompete", "onProductionTechsFinish", "onProductionTechsStart",
    "onProductionTroopCompete", "onProductionTroopsFinish", "onProductionTroopsStart", "onPurchaseFailed",
    "onPurchaseStart", "onPurchaseSuccess", "onQuestCompleted", "onQuestContentDownloadingComplete",
    "onQuestRewardClaimed", "onRankChanged", "onRecruitingBoardStateResponse", "onRemoveAdditionalDrone",
    "onRewardsLoaded", "onSecretKeyInvalidated", "onSecretKeyObtained", "onSecretKeyValidated",
    "onSpawnAdditionalDron", "onSpecialOfferPurchaseFailed", "onSpecialOfferStartApply",
    "onSpecialOfferUpdate", "onStarshipUpgradeComplete", "onStarshipUpgradeStart",
    "onStrongestTopDuelResponse", "onStrongestTopListResponse", "onTechAddedToProduction",
    "onTechUpgradeStarted", "onUnitAddedToProduction", "onUnitUpgradeStarted", "onUnitsRecreationFinish",
    "onUnlockResearchStarted", "onUpdatePower", "onVideoAdAvailabilityChange",
    "onVideoForFastConstructionCallback", "onVideoForFreeModulesCallback", "onVideoForLuckyWheelCallback",
    "onVideoForMultiplicationOfMedalsAndPointsCallback", "onVideoForMultiplicationOfResourcesCallback",
    "onVideoForPowerUpArmyInBattleCallback", "onVideoForRestoreHeroesInBattleCallback", "onVideoPackFinished",
    "onVideoPackReady", "onVipLevelUp", "onWarRatingLoaded"
}
for _, name in ipairs(IGNORED_EVENTS) do GameAPIEventHandler[name] = nothing end

-- An upgrade's end or cancel changes a level label and gives back or spends resources.
function GameAPIEventHandler.onUpgradeComplete()
    for object in pairs(livingObjects) do object:showLevel() end
    GameLogic.refreshResources()
end
GameAPIEventHandler.onUpgradeCancel = GameAPIEventHandler.onUpgradeComplete
GameAPIEventHandler.onChangeResourcesCount = function() GameLogic.refreshResources() end
GameAPIEventHandler.onCrystalsChange = GameAPIEventHandler.onChangeResourcesCount
-- The attack's start waits for the scene's resources once more.
GameAPIEventHandler.onLoadingAttackStart = function() BattleScreen.onLoadingAttackStart() end
GameAPIEventHandler.onDefenseModeWaveStarted = function(_, wave, transition) BattleScreen.onWaveStarted(wave, transition) end
-- A shop purchase's end, shown by the meta-game view that started it.
GameAPIEventHandler.onShopOfferPurchaseFinished = function(_, success)
    if MetaGameView then MetaGameView.onPurchaseFinished(success) end
end

function luaCreateGameAPIEventHandler()
    return setmetatable({}, GameAPIEventHandler)
end

-- ---------------------------------------------------------------------------------------
-- The calls outside the base's events: a rename's answer, the server's notices, the end
-- of a rewarded video's speed-up.

GUICallbackCenter = GUICallbackCenter or {}

local function notice(text)
    print("GameLogic: " .. text)
    if HUD and HUD.showMessage then HUD.showMessage(text) end
end

-- The rename's answer: 0 taken, else the server's refusal.
function GUICallbackCenter.onPlayerNameSetup(result)
    if result == 0 then notice(GameLogic.text("IDS_KRV_NAME_SET", "Your name is set")) return end
    notice(GameLogic.text("IDS_KRV_NAME_REFUSED", "The name could not be set (code %d)", tonumber(result) or -1))
end
function GUICallbackCenter.onServerMaintenace()
    notice(GameLogic.text("IDS_KRV_SERVER_MAINTENANCE", "The game server is under maintenance"))
end
function GUICallbackCenter.onStarBaseUnderAttack()
    notice(GameLogic.text("IDS_KRV_BASE_UNDER_ATTACK", "Your base is under attack"))
end
function GUICallbackCenter.onStarBasePlayerIsCheater()
    notice(GameLogic.text("IDS_KRV_CHEATER", "The server refused this base's changes"))
end
-- A video shortened the running upgrades: their clocks change.
function GUICallbackCenter.onSpeedUpUpgradeForVideoAd(seconds)
    for object in pairs(livingObjects) do object:showLevel() end
end
-- This view has no unit or technology production to show.
local IGNORED_CALLS = {"onSpeedUpUnitProductionForVideoAd", "onSpeedUpTechProductionForVideoAd"}
for _, name in ipairs(IGNORED_CALLS) do GUICallbackCenter[name] = nothing end

-- ---------------------------------------------------------------------------------------
-- The session's entry points

-- The loading screen's progress; this view has none of its own.
Loading = Loading or {startDownloading = nothing, setDownloadProgress = nothing, finishDownloading = nothing}

function GameLogicInit()
    GameLogic.sceneLoaded = false
end

-- Everything this view shows ships with the client.
function luaCheckNeedDownloadResources(starBase) return false end
function luaShowDownloadResourcesConfirmationDialog() end

-- The ground tiles of the base's surface; a surface without tiles of its own gets the plain ones.
local function tilePrefix(starBase)
    local surfaces = starBase and starBase.getSurfacesPtr and starBase:getSurfacesPtr()
    local kind = surfaces and surfaces:getCurrentSurfaceTypeForLoad(false) or 0
    return TILE_PREFIXES[kind] or ""
end

function luaUnloadUnneededAndLoad(starBase)
    for _, class in pairs(buildingClasses) do
        resource_loader_wantLoaded(RT_MATERIAL, class.picture, PICTURE_FOLDER, DATA_STORAGE)
    end
    -- The map's background is made from these as soon as they are loaded.
    local prefix = tilePrefix(starBase)
    for i = 0, MAP_TILES - 1 do
        resource_loader_wantLoaded(RT_MATERIAL, prefix .. "map_tile_" .. i, MAP_FOLDER, DATA_STORAGE)
    end
    -- The drifting clouds of the map description (configs/idle.plist).
    for i = 1, 3 do
        resource_loader_wantLoaded(RT_MATERIAL, "cloud_" .. i, MAP_FOLDER, DATA_STORAGE)
    end
    if BattleScreen.active() then BattleScreen.reset() end
    resource_loader_processResourcesAsync()
end

function onLoadingProgressChanged(percent) end
function onResourcesLoaded() end

-- The view opens over the headquarters, a little above its cells so that its block shows.
local function lookAtHeadquarters()
    local hq = GameLogic.headquarters
    if not hq or not hq.viewCentre then return end
    local scale = camera_getScale()
    camera_setPos(hq.viewCentre.x * scale, (hq.viewCentre.y - 60) * scale, 2)
end

function onAfterSceneLoaded()
    GameLogic.sceneLoaded = true
    lookAtHeadquarters()
    gameStartListenInput()
    if BattleScreen.active() then
        BattleScreen.onSceneLoaded()
        return
    end
    GameLogic.refreshResources()
    if HUD and HUD.showBase then HUD.showBase() end
    print("GameLogic: the star base is on screen")
end


-- A tap's landing in an attack, or a recorded one in a replay.
BattleScripts.landUnit = BattleScreen.spawnUnit
-- What the attack's end tells the server beside its result; this view keeps no statistics.
function getBattleAnalyticsString() return "" end
function getBattleAliveUnitsString() return "" end

function spawnUnitWrongState() BattleScreen.onWrongState() end
function spawnUnitWrongPlace() print("GameLogic: units cannot land there") end
-- Taps after the army's last unit land nothing; the screen says so.
function spawnUnitEmptyUnitGroups()
    local text = GameLogic.text("IDS_KRV_NO_UNITS_LEFT", "No units left to land")
    if HUD and HUD.result == text then return end
    print("GameLogic: " .. text)
    if HUD and HUD.showMessage then HUD.showMessage(text) end
end

function onBeforeShutdownGame()
    if BattleScreen.active() then BattleScreen.shutdown() end
    GameLogic.sceneLoaded = false
    GameLogic.headquarters = nil
end

function onShutdownGame()
    resource_loader_wantAllUnloaded()
end

-- The player's profiles: this view keeps nothing in them yet.
function onSaveProfile(profile) end
function onSaveProfileServer(profile) end
function onLoadProfile(profile) end
function onLoadProfileServer(profile) end

function onAppActivate() end
function onAppDeactivate() end
function onStarBaseFound(playerId, online) end
function onAttackStatusChanged() end

-- The chat: there is no chat window in this view.
function onChatMessageReceived(message) end
function onChatConnected() end
function onChatNotConnected() end
function onChatDisconnected() end
function onChatRoomConnected(room) end

-- Per frame, from the HUD: the session's update while a scene runs.
function GameLogic.update(dt)
    if not GameLogic.sceneLoaded then return end
    gameUpdate(dt)
    if BattleScreen.active() then
        BattleScreen.update(dt)
        return
    end
    -- Only a running upgrade's clock changes by itself; the rest follows the base's calls.
    for object in pairs(upgrading) do object:showLevel() end
end

-- The HUD's counters of titan, energy and crystals.
function GameLogic.refreshResources()
    local base = StarBaseHelper:getStarBase()
    if not base or not HUD or not HUD.showResources then return end
    HUD.showResources(base:getResource(0), base:getResource(1), base:getCrystals())
end
