-- The heads-up display: a title, the base's titan, energy and crystals, and a message
-- line. Once open it asks for the player's own star base, whose arrival starts the game
-- session. On the own base an "Attack" button searches a base to attack and a "Defense"
-- button enters the defense battle of the own base; in a battle a line shows the time and
-- the units left; after the battle a result line with "Replay" (the finished match again)
-- and "Home" (back to the own base). "Offers" on the own base opens the meta-game view
-- (meta_game_view.lua) over it, "Dates" the dates view (dates_view.lua).

-- Vectors reach the engine as {x = .., y = ..}; the start script normally defines Vec2.
Vec2 = Vec2 or function(x, y) return {x = x, y = y} end

HUD = {}

-- The meta-game view ships beside the HUD; a host without it (a UI test) has no "Offers".
local DATA_STORAGE = 0
if file_isExists and file_isExists(DATA_STORAGE, "scripts/meta_game_view.lua") then require("meta_game_view") end
if file_isExists and file_isExists(DATA_STORAGE, "scripts/dates_view.lua") then require("dates_view") end

local FONT = "Bender"
local BUTTON_Y, BUTTON_HEIGHT, BUTTON_PADDING, BUTTON_GAP = 56, 32, 14, 12
-- Wide enough for any button's text before the button is sized to it.
local BUTTON_MEASURE_WIDTH = 400

-- A text of the bundled localisation; a host without it shows the fallback.
function HUD.text(key, fallback)
    local text = localization_getString and localization_getString(key, fallback)
    -- Before a language is chosen the lookup answers the key itself.
    if not text or text == key then return fallback end
    return text
end

-- The widgets of the HUD and of the views over it.
function HUD.place(parent, name, x, y, w, h)
    local e = UIElement:create(name, true)
    parent:addChild(e)
    e:setSize(Vec2(w, h))
    e:setPosition(Vec2(x, y), true)
    return e
end
local place = HUD.place

function HUD.label(root, name, x, y, w, h, size, colour)
    local e = place(root, name, x, y, w, h)
    e:text():setup("", FONT, size, colour, Vec2(0, 0), UIPText.cmDockLeftTop, 1, false, 0)
    return e
end
local label = HUD.label

-- A coloured button as wide as its text, at x (and y, the HUD's row by default); gives
-- its right edge.
function HUD.button(root, name, text, x, y)
    local e = place(root, name, x, y or BUTTON_Y, BUTTON_MEASURE_WIDTH, BUTTON_HEIGHT)
    local b = e:button()
    b:setStateInfo(0, "hud_action", Vec2(0, 0), Vec2(1, 1), 0xFFFFFFFF)
    b:setStateInfo(1, "hud_action", Vec2(0, 0), Vec2(1, 1), 0xFFC0C0C0)
    e:text():setup(text, FONT, 18, 0xFFFFFFFF, Vec2(0, 0), UIPText.cmDockCenter, 1, false, 0)
    -- A host without sprite methods (a UI test) gets an estimate.
    local sprite = Sprite and e:text():getTextSprite()
    local width = (sprite and sprite:getSize().x or #text * 11) + 2 * BUTTON_PADDING
    e:setSize(Vec2(width, BUTTON_HEIGHT))
    e:setVisible(false)
    return x + width
end
local button = HUD.button
HUD.BUTTON_HEIGHT = BUTTON_HEIGHT

-- A view's panel over the HUD: the view's root under `hudRoot`, a plain-coloured panel
-- that takes the touches falling on it (the map under it stays still), the title and an
-- empty message line at its foot. `p`: name, material, colour (ABGR), x, y, w, h, title,
-- titleY, textX, textSize, textColour, messageWidth, messageColour. Gives the root.
function HUD.openPanel(hudRoot, p)
    if Material_createWithSizeAndColor then Material_createWithSizeAndColor(p.material, Vec2(16, 16), p.colour) end
    local root = place(hudRoot, p.name, 0, 0, p.x + p.w, p.y + p.h)
    local panel = place(root, "panel", p.x, p.y, p.w, p.h)
    panel:image():setMaterial(p.material, false)
    panel:touchWall()
    label(root, "title", p.textX, p.titleY, 600, 28, 22, p.textColour):text():change(p.title)
    label(root, "message", p.textX, p.y + p.h - 40, p.messageWidth, 28, p.textSize, p.messageColour)
    return root
end

-- A button of the HUD's kind in a view's panel, shown, its place printed through the view's
-- `say` for the tests that click it.
function HUD.panelButton(parent, name, text, x, y, say)
    local right = HUD.button(parent, name, text, x, y)
    parent:getChild(name):setVisible(true)
    say(string.format("button %s %d-%d at y %d-%d", name, x, math.floor(right), y, y + HUD.BUTTON_HEIGHT))
    return right
end

-- Takes a view's panel away; `quietly`: the page goes (a restart), so the base is not shown again.
function HUD.closePanel(root, material, say, quietly)
    UIElement:remove(root)
    if Material_release then Material_release(material) end
    say("closed")
    if not quietly and HUD.showBase then HUD.showBase() end
end

function HUD.onCreate(screenSize, initType, text1, intParam, text2, withPhantomArmy)
    local size = screenSize or Vec2(960, 640)
    local root = UIElement_create("HUD", true)
    root:setSize(size)
    HUD.root = root

    -- A plain colour picture: the HUD ships no artwork of its own. A host without the
    -- material functions (a UI test) shows the HUD without it.
    if Material_createWithSizeAndColor then
        -- A power-of-two picture: the renderer pads others and the colour would not fill the button.
        Material_createWithSizeAndColor("hud_action", Vec2(16, 16), 0xFF3030B0) -- ABGR: dark red
    end

    label(root, "title", 16, 16, 200, 24, 20, 0xFFFFFFFF):text():change("Korvessa")

    local counters = {{"titan", 0xFFD69B4C}, {"energy", 0xFFECD246}, {"crystals", 0xFFD28CE0}} -- ARGB
    for i, c in ipairs(counters) do
        label(root, c[1], 240 + (i - 1) * 180, 16, 170, 24, 20, c[2]):text():change(c[1] .. ": -")
    end

    -- The actions of the session in one row, each a coloured button with its name on it.
    local x, spans = 144, {}
    for _, a in ipairs({{"attack", "Attack"}, {"replay", "Replay"}, {"home", "Home"}, {"defense", "Defense"},
                         {"offers", "Offers"}, {"dates", "Dates"}}) do
        local right = button(root, a[1], a[2], x)
        spans[#spans + 1] = a[1] .. " " .. x .. "-" .. math.floor(right)
        x = right + BUTTON_GAP
    end
    print("HUD: buttons " .. table.concat(spans, ", ") .. " at y " .. BUTTON_Y .. "-" .. (BUTTON_Y + BUTTON_HEIGHT))
    label(root, "result", 16, 100, 900, 28, 22, 0xFFFFFFFF)
    label(root, "battle", 16, 132, 900, 28, 20, 0xFFFFFFFF)

    if requestOwnStarBase then requestOwnStarBase(0) end
    return root
end

local function showOnly(visible)
    local root = HUD.root
    if not root then return end
    for _, name in ipairs({"attack", "replay", "home", "defense", "offers", "dates"}) do
        root:getChild(name):setVisible(visible[name] == true)
    end
end

-- A line of text, rewritten only when it changes.
local function setLine(name, text)
    local root = HUD.root
    if not root or HUD[name] == text then return end
    root:getChild(name):text():change(text)
    HUD[name] = text
end

-- The own base: the ways into an attack, into its defense battle and into the offers.
function HUD.showBase()
    showOnly({attack = true, defense = true, offers = MetaGameView ~= nil, dates = DatesView ~= nil})
    setLine("result", "")
    setLine("battle", "")
end

-- A one-line message over the base (a refused upgrade, say); "" clears it.
function HUD.showMessage(text)
    setLine("result", text)
end

-- An attack, a replay or the defense battle runs: "Home" leaves it.
function HUD.showBattle(replay, defense)
    showOnly({home = true})
    if defense then setLine("result", "Defense: the waves are coming")
    else setLine("result", replay and "Replay" or "Tap the map to land units") end
end

-- The battle's clock and what is left of the army, each second.
-- In the defense the count is of the defending side. Answers the line.
function HUD.showBattleInfo(secondsLeft, left, defense)
    local s = math.max(0, math.floor(secondsLeft or 0))
    local time = string.format("%d:%02d", math.floor(s / 60), s % 60)
    local format = defense and HUD.text("IDS_KRV_DEFENSE_INFO", "Time left: %s   Defenders left: %d")
        or HUD.text("IDS_KRV_BATTLE_INFO", "Time left: %s   Units left: %d")
    local text = string.format(format, time, left or 0)
    setLine("battle", text)
    return text
end

-- The battle's end: its result, and its replay after an attack.
function HUD.showBattleResult(text, canReplay)
    showOnly({home = true, replay = canReplay})
    setLine("result", text)
end

-- The scene in place goes before another base is asked for; its arrival starts the next.
local function leaveFor(request)
    showOnly({})
    setLine("result", "Loading...")
    setLine("battle", "")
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
    for name, value in pairs({titan = titan, energy = energy, crystals = crystals}) do
        setLine(name, name .. ": " .. value)
    end
end

-- The meta-game view over the own base; its own buttons are its business.
function HUD.openOffers()
    showOnly({})
    MetaGameView.open(HUD.root)
end

function HUD.onButtonClicked(path)
    if DatesView then
        if path == "dates" then
            showOnly({})
            DatesView.open(HUD.root)
            return true
        end
        if DatesView.onButtonClicked(path) then return true end
    end
    if MetaGameView then
        if path == "offers" then
            HUD.openOffers()
            return true
        end
        if MetaGameView.onButtonClicked(path) then return true end
    end
    local action = sessionActions[path]
    if not action then return false end
    leaveFor(action)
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
    if MetaGameView then MetaGameView.update(dt) end
    if DatesView then DatesView.update(dt) end
end

-- The engine has already stretched the root over the new screen.
function HUD.onChangeRootSize()
end

function HUD.onCloseTopPopup()
end

function HUD.onFadeInDone()
end

function HUD.onDestroy()
    if MetaGameView then MetaGameView.close(true) end
    if DatesView then DatesView.close(true) end
    -- The scene goes with the page that shows it (a restart or the program's end).
    if gameShutdown then gameShutdown() end
    -- The page lets go of its root but leaves the elements on the screen: they go here, or
    -- the next HUD (after a restart) is drawn over this one's counters and dead buttons.
    if HUD.root then UIElement:remove(HUD.root) end
    HUD.root = nil
    HUD.titan, HUD.energy, HUD.crystals, HUD.result, HUD.battle = nil, nil, nil, nil, nil
    if Material_release then Material_release("hud_action") end
end
