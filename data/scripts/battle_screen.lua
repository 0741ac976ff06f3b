-- The attack, its replay and the defense battle of the own base on screen: the battle's
-- twins (scripts/battle) fight, this view draws the attackers as small blocks over the
-- target's buildings, spawns a unit where the player taps (the defense's waves bring their
-- own), ends the battle when one side is gone and shows the result with a way to watch the
-- replay or to go home.

require("battle/battle")

BattleScreen = BattleScreen or {}

-- The battle's own object maker, under the game's scripts' one.
BattleScreen.createTwin = BattleScreen.createTwin or BattleScripts.createTwin

local MODE_ATTACK = StarBase and StarBase.modeAttack or 2
local MODE_REPLAY = StarBase and StarBase.modeReplay or 3
local S_INITED = AttackInfo and AttackInfo.sInited or 1
local S_PREVIEW = AttackInfo and AttackInfo.sPreview or 2
local S_BATTLE = AttackInfo and AttackInfo.sBattle or 4
local S_FINISHED = AttackInfo and AttackInfo.sFinished or 6

local UNIT_MATERIAL = "battle_unit"
local UNIT_SIZE = 24
local UNIT_COLOUR = 0xFF2020E0 -- ABGR: red

local function mode()
    return StarBaseHelper and StarBaseHelper.getMode and StarBaseHelper:getMode() or -1
end

function BattleScreen.isAttack() return mode() == MODE_ATTACK end
function BattleScreen.isReplay() return mode() == MODE_REPLAY end
-- The defense battle comes as an attack on the own base; this view asked for it.
function BattleScreen.isDefense() return BattleScreen.defending == true and mode() == MODE_ATTACK end
function BattleScreen.active()
    local m = mode()
    return m == MODE_ATTACK or m == MODE_REPLAY
end

local function status() return StarBaseHelper:getStatus() end

-- ---------------------------------------------------------------------------------------
-- Objects

-- A map object of the battle: its battle twin, with the game's block view put on the
-- buildings (`view` holds the view's methods and the building's picture).
-- The input asks every object under a touch; only the buildings' blocks answer it.
local function no() return false end

function BattleScreen.createObject(className, gameObj, view)
    local twin = BattleScreen.createTwin(className, gameObj)
    if not twin then return nil end
    twin.getInside, twin.singleTapped, twin.doubleTapped, twin.canDrag = no, no, no, no
    if view then view.attach(twin) end
    return twin
end

-- A new battle, before the scene's objects are made.
function BattleScreen.reset()
    BattleScreen.sprites = {}
    BattleScreen.ended = false
    BattleScreen.endReason = nil
    BattleScreen.spawned = 0
    BattleScreen.wave = 0
    BattleScreen.replayLanded = 0
    BattleScreen.infoShown = false
    BattleScreen.infoSeconds = 0
    BattleScreen.lastInfo = nil
    BattleScreen.resultShown = false
    BattleScripts.reset()
end

function BattleScreen.loadResources()
    if Material_createWithSizeAndColor and not Material:get(UNIT_MATERIAL) then
        Material_createWithSizeAndColor(UNIT_MATERIAL, Vec2(UNIT_SIZE, UNIT_SIZE), UNIT_COLOUR)
    end
end

-- The first group of the army that still has units to land, or -1.
local function nextUnitType()
    for g = 0, StarBaseHelper:getNumUnits() - 1 do
        if StarBaseHelper:getUnitNumSpawned(g) < StarBaseHelper:getUnitCount(g) then return StarBaseHelper:getUnitType(g) end
    end
    return -1
end

function BattleScreen.onSceneLoaded()
    BattleScreen.loadResources()
    if not BattleScripts.start() then print("BattleScreen: the battle's pulse could not be made") end
    if status() == S_INITED then StarBaseHelper:startPreview() end
    if BattleScreen.isReplay() then
        BattleScripts.startReplay()
        -- A replay goes straight to its battle.
        if status() == S_PREVIEW then StarBaseHelper:goToBattle() end
        print("BattleScreen: the replay is on screen")
    elseif BattleScreen.isDefense() then
        -- The waves build their first one now and bring every attacker; the battle starts
        -- at once and the player lands nobody.
        defense_logic_prepareToStart()
        input_setSpawnType(-1)
        if status() == S_PREVIEW then StarBaseHelper:goToBattle() end
        BattleScreen.wave = defense_logic_getWaveNumber()
        print("BattleScreen: the defense is on screen, wave " .. BattleScreen.wave)
    else
        local unitType = nextUnitType()
        input_setSpawnType(unitType)
        print("BattleScreen: the attack is on screen, spawning unit type " .. unitType)
    end
    if HUD and HUD.showBattle then HUD.showBattle(BattleScreen.isReplay(), BattleScreen.isDefense()) end
    if BattleScreen.isDefense() then BattleScreen.showWave() end
end

-- The defense's wave on the HUD's message line, printed as shown.
function BattleScreen.showWave()
    if not (HUD and HUD.showMessage) then return end
    local text = GameLogic.text("IDS_KRV_DEFENSE_WAVE", "Defense: wave %d", BattleScreen.wave)
    HUD.showMessage(text)
    print("BattleScreen: shows " .. text)
end

-- A wave of the defense battle has been built: its attackers come after the transition.
-- The waves end with the battle, so the screen keeps the last one for the result.
function BattleScreen.onWaveStarted(wave, transition)
    BattleScreen.wave = wave
    print("BattleScreen: defense wave " .. tostring(wave) .. " in " .. tostring(transition) .. " s")
    -- The first wave is built before the screen is up; it shows once the HUD is there.
    if BattleScreen.isDefense() and not BattleScreen.ended and status() == S_BATTLE then BattleScreen.showWave() end
end

function BattleScreen.shutdown()
    local sprites = BattleScreen.sprites or {}
    BattleScreen.sprites = {}
    for twin, sprite in pairs(sprites) do
        sprites[twin] = nil
        sprite:destroy()
    end
    if BattleScripts.replaying then BattleScripts.stopReplay() end
    if input_setSpawnType then input_setSpawnType(-1) end
    if Material_release and Material:get(UNIT_MATERIAL) then Material_release(UNIT_MATERIAL) end
end

-- The battle's start asks for the scene's resources once more; they are all here, so the
-- loader only reports that it is done.
function BattleScreen.onLoadingAttackStart()
    resource_loader_processResourcesAsync()
end

-- A tap during the preview starts the battle: the session then asks the server to enter it.
function BattleScreen.onWrongState()
    if BattleScreen.isAttack() and status() == S_PREVIEW then
        print("BattleScreen: the battle starts")
        StarBaseHelper:goToBattle()
        return
    end
    print("BattleScreen: units land only during the battle")
end

-- A tap on the map during an attack (from the battle input): one call has the session
-- record the landing and puts the unit's object on the map, then its twin joins the fight.
-- A replay's landings come from its record.
function BattleScreen.spawnUnit(unitType, cell, third)
    if BattleScripts.replaying then
        -- A replayed landing is not counted by the session.
        BattleScreen.replayLanded = BattleScreen.replayLanded + 1
        return Unit.spawn(unitType, cell, 1, true)
    end
    if type(third) ~= "boolean" then return Unit.spawn(unitType, cell, third or 1, false) end
    local twin, level, left = input_landUnit(unitType, cell)
    if not twin then
        print("BattleScreen: the session refused a unit of type " .. tostring(unitType))
        return nil
    end
    twin.replayed = false
    twin:setupUnit(unitType, level, BattleDocuments.unit(unitType))
    BattleScreen.spawned = BattleScreen.spawned + 1
    print("BattleScreen: unit " .. unitType .. " landed at " .. math.floor(cell.x) .. "," .. math.floor(cell.y))
    -- The next tap lands the next group once this one is used up.
    if left <= 0 then input_setSpawnType(nextUnitType()) end
    return twin
end

-- An attacker's block: a sprite its logic places with it every step. A hero drawn as its
-- 3D model needs none.
function BattleScreen.showAttacker(twin)
    if twin.model or twin.block or not twin.logic or not BattleScreen.sprites then return end
    local material = Material:get(UNIT_MATERIAL)
    local block = material and Sprite:create(material, twin.gameObj:getZ() + 2)
    if not block then return end
    local half = UNIT_SIZE * 0.5
    local p = cellToPos(twin.centre)
    block:setPosition(Vec2(p.x - half, p.y - half))
    twin.logic:addSpriteToUpdateList(block, Vec2(-half, -half), 2, false, false)
    twin.block = block
    local sprites = BattleScreen.sprites
    sprites[twin] = block
    local battleDestroy = twin.destroy
    twin.destroy = function(self)
        -- The screen's shutdown may have taken the block already.
        if sprites[self] == block then
            sprites[self] = nil
            block:destroy()
        end
        self.block = nil
        battleDestroy(self)
    end
end
BattleScripts.showAttacker = BattleScreen.showAttacker

-- ---------------------------------------------------------------------------------------
-- Per frame

-- A fallen building stays on its cells as a dark block.
local FALLEN_COLOUR = 0xFF404040

local function darkenFallen()
    for _, defender in ipairs(BattleScripts.defenders or {}) do
        if defender.sprite and not defender.shownFallen and not defender:isStanding() then
            defender.sprite:setColorARGB(FALLEN_COLOUR)
            defender.shownFallen = true
        end
    end
end

local function anyStanding()
    for _, defender in ipairs(BattleScripts.defenders or {}) do
        if defender:isStanding() then return true end
    end
    return false
end

-- The army's units still to land and those fighting on the map; a replay's landings
-- come from its record, so the screen counts them itself.
local function unitsLeft()
    local n = 0
    for g = 0, StarBaseHelper:getNumUnits() - 1 do
        local landed = BattleScripts.replaying and 0 or StarBaseHelper:getUnitNumSpawned(g)
        n = n + math.max(0, StarBaseHelper:getUnitCount(g) - landed)
    end
    if BattleScripts.replaying then n = math.max(0, n - BattleScreen.replayLanded) end
    for _, attacker in ipairs(BattleScripts.attackers or {}) do
        if attacker.alive then n = n + 1 end
    end
    return n
end

local function anyAttackerLeft() return unitsLeft() > 0 end

-- The defense's own side: the buildings and towers still standing.
local function defendersLeft()
    local n = 0
    for _, defender in ipairs(BattleScripts.defenders or {}) do
        if defender:isStanding() then n = n + 1 end
    end
    return n
end

-- The battle's clock and what is left of the side the player watches, on the HUD.
local function showInfo(seconds)
    if not (HUD and HUD.showBattleInfo) then return end
    local defense = BattleScreen.isDefense()
    local info = HUD.showBattleInfo(seconds, defense and defendersLeft() or unitsLeft(), defense)
    BattleScreen.infoSeconds = seconds
    if not BattleScreen.infoShown then
        BattleScreen.infoShown = true
        print("BattleScreen: " .. tostring(info))
    end
    BattleScreen.lastInfo = info
end

-- Why a battle ended, in the words of the result line.
local END_TEXTS = {
    all_destroyed = {"IDS_KRV_RESULT_BASE_DESTROYED", "Base destroyed"},
    all_units_died = {"IDS_KRV_RESULT_ARMY_SPENT", "Army spent"},
    time_out = {"IDS_KRV_RESULT_TIME_UP", "Time up"},
}

-- The reason this screen ended the battle for; else what the field shows: the session
-- ends a battle itself only when its time is up, and a replay ends with its record.
local function endReason()
    if BattleScreen.endReason then return BattleScreen.endReason end
    if not anyStanding() then return "all_destroyed" end
    if not anyAttackerLeft() then return "all_units_died" end
    return "time_out"
end

-- An attack ends when the base is down or the army is spent, the defense battle when the
-- base is down; the time limit and the defense's last wave are the session's.
local function checkEnd()
    if BattleScreen.ended or not BattleScreen.isAttack() or status() ~= S_BATTLE then return end
    local reason = nil
    if BattleScreen.isDefense() then
        if not anyStanding() then reason = "all_destroyed" end
    elseif BattleScreen.spawned > 0 then
        if not anyStanding() then reason = "all_destroyed"
        elseif not anyAttackerLeft() then reason = "all_units_died" end
    end
    if not reason then return end
    BattleScreen.ended = true
    BattleScreen.endReason = reason
    print("BattleScreen: the battle ends (" .. reason .. ")")
    StarBaseHelper:finishBattle(reason)
end

function BattleScreen.showResultOnce()
    if BattleScreen.resultShown or status() ~= S_FINISHED then return end
    BattleScreen.resultShown = true
    -- The session may have ended the battle itself within the last steps; its clock reads
    -- 0 once finished, so the line keeps the time the battle ended at.
    if BattleScreen.infoShown then showInfo(BattleScreen.infoSeconds) end
    local why = END_TEXTS[endReason()]
    local text = GameLogic.text(why[1], why[2]) .. ". Destroyed: " .. StarBaseHelper:getDestroyedPercent() .. "%"
    if BattleScreen.isReplay() then text = "Replay over. " .. text end
    if BattleScreen.isDefense() then text = "Defense over at wave " .. BattleScreen.wave .. ". " .. text end
    if BattleScreen.lastInfo then print("BattleScreen: at the end " .. BattleScreen.lastInfo) end
    print("BattleScreen: result " .. text)
    local canReplay = BattleScreen.isAttack() and not BattleScreen.isDefense()
    if HUD and HUD.showBattleResult then HUD.showBattleResult(text, canReplay) end
end

function BattleScreen.update(dt)
    darkenFallen()
    -- The line is rewritten before the end is decided, so that the count the battle ends
    -- on has the block that fell last.
    if status() == S_BATTLE then showInfo(StarBaseHelper:getAttackDisplayRemainedTime()) end
    checkEnd()
    BattleScreen.showResultOnce()
end

-- ---------------------------------------------------------------------------------------
-- After the battle

function BattleScreen.requestReplay()
    BattleScreen.defending = false
    local matchId = StarBaseHelper:getFinishedMatchId()
    if not matchId or matchId == "" then
        print("BattleScreen: the finished battle has no match id to replay")
        return false
    end
    print("BattleScreen: replay of match " .. matchId .. " requested")
    return requestStarBaseForReplay(matchId, false)
end

function BattleScreen.requestAttack()
    BattleScreen.defending = false
    print("BattleScreen: attack search requested")
    return requestStarBaseForAttack("", false, false)
end

-- The defense battle of the own base: the server answers the own base to defend.
function BattleScreen.requestDefense()
    BattleScreen.defending = true
    print("BattleScreen: defense battle requested")
    return requestStarBaseForDefense()
end
