-- The heads-up display: a title, a button that counts its clicks and an icon that the
-- button shows and hides, and the base's titan, energy and crystals. Once open it asks
-- for the player's own star base, whose arrival starts the game session. On the own base
-- an "Attack" button searches a base to attack and a "Defense" button enters the defense
-- battle of the own base; after the battle a result line with "Replay" (the finished match
-- again) and "Home" (back to the own base).

-- Vectors reach the engine as {x = .., y = ..}; the start script normally defines Vec2.
Vec2 = Vec2 or function(x, y) return {x = x, y = y} end

HUD = {}

local clicks = 0

local function place(parent, name, x, y, w, h)
    local e = UIElement:create(name, true)
    parent:addChild(e)
    e:setSize(Vec2(w, h))
    e:setPosition(Vec2(x, y), true)
    return e
end

function HUD.onCreate(screenSize, initType, text1, intParam, text2, withPhantomArmy)
    local size = screenSize or Vec2(960, 640)
    local root = UIElement_create("HUD", true)
    root:setSize(size)
    HUD.root = root

    -- Plain colour pictures: the HUD ships no artwork of its own. A host without the
    -- material functions (a UI test) shows the HUD without them.
    if Material_createWithSizeAndColor then
        Material_createWithSizeAndColor("hud_button", Vec2(64, 32), 0xFFC07030) -- ABGR: blue
        Material_createWithSizeAndColor("hud_icon", Vec2(32, 32), 0xFF30A0E0) -- ABGR: amber
        Material_createWithSizeAndColor("hud_action", Vec2(96, 32), 0xFF3030B0) -- ABGR: dark red
    end

    local title = place(root, "title", 16, 16, 200, 24)
    title:text():setup("Korvessa", "Bender", 20, 0xFFFFFFFF, Vec2(0, 0), UIPText.cmDockLeftTop, 1, false, 0)

    local button = place(root, "button", 16, 56, 64, 32)
    local b = button:button()
    b:setStateInfo(0, "hud_button", Vec2(0, 0), Vec2(1, 1), 0xFFFFFFFF)
    b:setStateInfo(1, "hud_button", Vec2(0, 0), Vec2(1, 1), 0xFFC0C0C0)

    local icon = place(root, "icon", 96, 56, 32, 32)
    icon:image():setMaterial("hud_icon", false)

    local counters = {{"titan", 0xFFD69B4C}, {"energy", 0xFFECD246}, {"crystals", 0xFFD28CE0}} -- ARGB
    for i, c in ipairs(counters) do
        local label = place(root, c[1], 240 + (i - 1) * 180, 16, 170, 24)
        label:text():setup(c[1] .. ": -", "Bender", 20, c[2], Vec2(0, 0), UIPText.cmDockLeftTop, 1, false, 0)
    end

    -- The actions of the session, each a coloured button with its name on it.
    local actions = {{"attack", "Attack"}, {"replay", "Replay"}, {"home", "Home"}, {"defense", "Defense"}}
    for i, a in ipairs(actions) do
        local action = place(root, a[1], 144 + (i - 1) * 112, 56, 96, 32)
        local ab = action:button()
        ab:setStateInfo(0, "hud_action", Vec2(0, 0), Vec2(1, 1), 0xFFFFFFFF)
        ab:setStateInfo(1, "hud_action", Vec2(0, 0), Vec2(1, 1), 0xFFC0C0C0)
        action:text():setup(a[2], "Bender", 18, 0xFFFFFFFF, Vec2(0, 0), UIPText.cmDockCenter, 1, false, 0)
        action:setVisible(false)
    end
    local result = place(root, "result", 16, 100, 600, 28)
    result:text():setup("", "Bender", 22, 0xFFFFFFFF, Vec2(0, 0), UIPText.cmDockLeftTop, 1, false, 0)

    if requestOwnStarBase then requestOwnStarBase(0) end
    return root
end

local function showOnly(visible)
    local root = HUD.root
    if not root then return end
    for _, name in ipairs({"attack", "replay", "home", "defense"}) do
        root:getChild(name):setVisible(visible[name] == true)
    end
end

local function setResult(text)
    local root = HUD.root
    if not root or HUD.result == text then return end
    root:getChild("result"):text():change(text)
    HUD.result = text
end

-- The own base: the ways into an attack and into its defense battle.
function HUD.showBase()
    showOnly({attack = true, defense = true})
    setResult("")
end

-- An attack, a replay or the defense battle runs: "Home" leaves it.
function HUD.showBattle(replay, defense)
    showOnly({home = true})
    if defense then setResult("Defense: the waves are coming")
    else setResult(replay and "Replay" or "Tap the map to land units") end
end

-- The battle's end: its result, and its replay after an attack.
function HUD.showBattleResult(text, canReplay)
    showOnly({home = true, replay = canReplay})
    setResult(text)
end

-- The scene in place goes before another base is asked for; its arrival starts the next.
local function leaveFor(request)
    showOnly({})
    setResult("Loading...")
    if gameShutdown then gameShutdown() end
    if request() then return true end
    print("HUD: the request could not be made; back to the own base")
    return requestOwnStarBase(0)
end

local sessionActions = {
    attack = function() return BattleScreen.requestAttack() end,
    replay = function() return BattleScreen.requestReplay() end,
    defense = function() return BattleScreen.requestDefense() end,
    home = function() return requestOwnStarBase(0) end,
}

-- The base's resources, shown by the game's scripts whenever they may have changed.
function HUD.showResources(titan, energy, crystals)
    local root = HUD.root
    if not root then return end
    for name, value in pairs({titan = titan, energy = energy, crystals = crystals}) do
        local text = name .. ": " .. value
        if HUD[name] ~= text then
            root:getChild(name):text():change(text)
            HUD[name] = text
        end
    end
end

function HUD.onButtonClicked(path)
    local action = sessionActions[path]
    if action then
        leaveFor(action)
        return true
    end
    if path ~= "button" then return false end
    clicks = clicks + 1
    local root = HUD.root
    root:getChild("title"):text():change("Clicks: " .. clicks)
    local icon = root:getChild("icon")
    icon:setVisible(not icon:isVisible())
    return true
end

-- A touch on the map, which the game session passes to the map's objects.
function HUD.onTouchMap()
end

function HUD.onCustomPropEvent(path, typeId, eventId, param)
    return false
end

function HUD.onUpdate(dt)
    if GameLogic and GameLogic.update then GameLogic.update(dt) end
end

-- The engine has already stretched the root over the new screen.
function HUD.onChangeRootSize()
end

function HUD.onCloseTopPopup()
end

function HUD.onFadeInDone()
end

function HUD.onDestroy()
    -- The scene goes with the page that shows it (a restart or the program's end).
    if gameShutdown then gameShutdown() end
    HUD.root = nil
    HUD.titan, HUD.energy, HUD.crystals, HUD.result = nil, nil, nil, nil
    if Material_release then
        Material_release("hud_button")
        Material_release("hud_icon")
        Material_release("hud_action")
    end
end
