-- The meta-game view: one panel over the own base that lists what the game server serves
-- the player beside the base itself: the daily missions, the daily rewards, the premium
-- shop's offers by tab and the special offers. "Buy" starts an offer's purchase as the
-- game would (the server's start, then the store); its end, a store's refusal included,
-- shows in the panel's message line. "Close" returns to the base.
--
-- The lists are read again each second and drawn anew when they changed (offers appear
-- once their pictures have arrived). Each drawn row is also printed, prefixed with
-- "MetaGameView: ", and each button's place as "MetaGameView: button NAME x0-x1 at y y0-y1".

Vec2 = Vec2 or function(x, y) return {x = x, y = y} end

MetaGameView = MetaGameView or {}
local View = MetaGameView

local NAME = "meta_view" -- the view's element under the HUD's root
local PANEL_MATERIAL = "meta_view_panel"
local PANEL_X, PANEL_Y, PANEL_W, PANEL_H = 24, 96, 912, 530
local LEFT_X, RIGHT_X, TOP_Y = 44, 480, 148
local COLUMN_W, ROW_H, ICON = 420, 24, 20
local BUY_W = 64
local TEXT_SIZE, HEADER_SIZE = 16, 19
local TEXT_COLOUR, HEADER_COLOUR, MESSAGE_COLOUR = 0xFFFFFFFF, 0xFFF0C860, 0xFF90E0FF -- ARGB
local DAYS_SHOWN = 5
local REFRESH_SECONDS = 1

local MISSION_NAMES = {
    [1] = "Attack an alien base", [2] = "Destroy an alien base", [3] = "Steal titan", [4] = "Steal energy",
    [5] = "Collect titan", [6] = "Collect energy", [7] = "Reach a war games place", [8] = "Win duels",
    [9] = "Take part in duels", [10] = "Build or upgrade buildings",
}
local MISSION_COMPLETE = 2
local DAY_STATES = {[0] = "can be taken", [1] = "taken", [2] = "being taken", [3] = "later"}
local DAY_RESOURCES, DAY_BUILDING = 1, 4
local RESOURCE_NAMES = {[0] = "titan", [1] = "energy", [2] = "antimatter"}
-- The shop's reward kinds (ShopOfferRewardItem's types) that the view names.
local REWARD_NAMES = {[0] = "antimatter", [1] = "crystals", [2] = "titan", [3] = "energy"}

local function hoursLeft(seconds)
    if seconds < 0 then return "ended" end
    if seconds < 3600 then return math.ceil(seconds / 60) .. " min left" end
    return math.ceil(seconds / 3600) .. " h left"
end

-- ---------------------------------------------------------------------------------------
-- What the base holds, as rows of text; a shop row also carries its offer.

local function missionRows(rows)
    rows[#rows + 1] = {header = "Daily missions"}
    local missions = MissionsHelper:getMissionsHelper()
    local count = missions and missions:isValid() and missions:missionsCount() or 0
    if count == 0 then rows[#rows + 1] = {text = "No missions today"} end
    for i = 0, count - 1 do
        local name = MISSION_NAMES[missions:getMissionType(i)] or ("Mission " .. missions:getMissionType(i))
        local text = string.format("%s: %d/%d, %d crystals", name, missions:getMissionCounter(i),
                                   missions:getMissionRequired(i), missions:getMissionRewardCrystals(i))
        if missions:getMissionState(i) == MISSION_COMPLETE then text = text .. " (done)" end
        rows[#rows + 1] = {text = text}
    end
end

local function dayReward(rewards, day)
    local parts = {}
    local crystals = rewards:getCrystalsCount(day)
    if crystals > 0 then parts[#parts + 1] = crystals .. " crystals" end
    for item = 0, rewards:getRewardsCount(day) - 1 do
        local kind = rewards:getRewardType(day, item)
        if kind == DAY_RESOURCES then
            local resource = RESOURCE_NAMES[rewards:getResourceType(day, item)] or "resources"
            local percent = rewards:getRewardItemPercent(day, item)
            parts[#parts + 1] = percent > 0 and (percent .. "% " .. resource)
                                or (rewards:getRewardItemCount(day, item) .. " " .. resource)
        elseif kind == DAY_BUILDING then
            parts[#parts + 1] = "a " .. GameLogic.buildingName(Building:getTypeName(rewards:getBuildingType(day, item)))
        else
            parts[#parts + 1] = "a reward of kind " .. kind
        end
    end
    return #parts > 0 and table.concat(parts, ", ") or "nothing"
end

local function dailyRewardRows(rows)
    rows[#rows + 1] = {header = "Daily rewards"}
    local rewards = DailyRewardsHelper:getDailyRewardsHelper()
    local days = rewards and rewards:isValid() and rewards:getDaysCount() or 0
    if days == 0 then
        rows[#rows + 1] = {text = "No calendar today"}
        return
    end
    local first = rewards:getCurrentDay()
    for day = first, math.min(days, first + DAYS_SHOWN) - 1 do
        local state = DAY_STATES[rewards:getDayState(day)] or "later"
        rows[#rows + 1] = {text = string.format("Day %d of %d: %s (%s)", day + 1, days, dayReward(rewards, day), state)}
    end
end

local function offerName(offer)
    if offer:isCrystals() then return (offer:crystalsCount() + offer:freeCrystalsCount()) .. " crystals" end
    local content = offer:getContent()
    local name = content and content:getLocalizedName() or ""
    return name ~= "" and name or ("Offer " .. offer:getUid())
end

local function offerReward(offer)
    local reward = offer:getReward()
    local parts = {}
    for i = 0, reward:getItemsCount() - 1 do
        local item = reward:getItem(i)
        parts[#parts + 1] = item:getCount() .. " " .. (REWARD_NAMES[item:getType()] or "items")
    end
    return table.concat(parts, " + ")
end

local function shopRows(rows)
    rows[#rows + 1] = {header = "Shop"}
    local shop = StarBaseHelper:getShopOffers()
    if not shop then return end
    for t = 0, shop:getLoadedTabsCount(false) - 1 do
        local tab = shop:getLoadedTab(t, false)
        for o = 0, shop:getLoadedOffersCount(tab, false, false) - 1 do
            local offer = shop:getLoadedOffer(o, tab, false, false)
            local price = offer:getLocalizedPrice()
            local text = tab:getTitle() .. ": " .. offerName(offer)
            local reward = offer:isCrystals() and "" or offerReward(offer)
            if reward ~= "" then text = text .. ", " .. reward end
            if price ~= "" then text = text .. ", " .. price end
            local content = offer:getContent()
            local icon = content and content:getIconMaterial()
            rows[#rows + 1] = {text = text, offer = offer, uid = offer:getUid(), icon = icon and icon:getName()}
        end
    end
end

local function specialOfferRows(rows)
    rows[#rows + 1] = {header = "Special offers"}
    local any = false
    for _, kind in ipairs({{SpecialOffers.SOT_CONSTRUCTOR, "Constructor"},
                           {SpecialOffers.SOT_CRYSTALS_DISCOUNT, "Crystal discount"}}) do
        local offers = StarBaseHelper:getSpecialOffersPtr(kind[1])
        local left = offers and offers:getOfferTimeLeft() or -1
        if left >= 0 then
            -- The offer's title by its key; the key itself is the server's, not the player's.
            local key = offers:getOfferName()
            local title = GameLogic.text("IDS_KRV_OFFER_" .. key, "")
            local text = kind[2] .. (title ~= "" and ": " .. title or "") .. ", " .. hoursLeft(left)
            local crystals = offers:crystalsCountForBuy()
            if crystals > 0 then text = text .. ", " .. crystals .. " crystals" end
            rows[#rows + 1] = {text = text}
            any = true
        end
    end
    if not any then rows[#rows + 1] = {text = "None now"} end
end

local function columns()
    local left, right = {}, {}
    missionRows(left)
    dailyRewardRows(left)
    shopRows(right)
    specialOfferRows(right)
    return left, right
end

-- What the rows say: drawn anew only when it changes.
local function signature(left, right)
    local parts = {}
    for _, column in ipairs({left, right}) do
        for _, row in ipairs(column) do parts[#parts + 1] = (row.header or row.text) .. (row.icon or "") end
    end
    return table.concat(parts, "\n")
end

-- ---------------------------------------------------------------------------------------
-- Drawing

local function say(text) print("MetaGameView: " .. text) end

local function showMessage(text)
    View.message = text
    if View.root then View.root:getChild("message"):text():change(text) end
    if text ~= "" then say(text) end
end

-- A button of the HUD's kind, shown, its place printed for the tests that click it.
local function addButton(parent, name, text, x, y)
    local right = HUD.button(parent, name, text, x, y)
    parent:getChild(name):setVisible(true)
    say(string.format("button %s %d-%d at y %d-%d", name, x, math.floor(right), y, y + HUD.BUTTON_HEIGHT))
    return right
end

-- A column of rows from the top; an offer's row is taller, with its "Buy" at its end.
local function drawColumn(parent, rows, x, prefix)
    local y = TOP_Y
    for i, row in ipairs(rows) do
        local name = prefix .. i
        if row.header then
            y = y + (i > 1 and 8 or 0)
            HUD.label(parent, name, x, y, COLUMN_W, ROW_H, HEADER_SIZE, HEADER_COLOUR):text():change(row.header)
            say(row.header)
            y = y + ROW_H
        else
            local height = row.offer and HUD.BUTTON_HEIGHT + 2 or ROW_H
            local textX, width = x + 8, COLUMN_W - 8
            if row.icon then
                HUD.place(parent, name .. "_icon", textX, y + (height - ICON) / 2, ICON, ICON):image():setMaterial(row.icon, false)
                textX, width = textX + ICON + 6, width - ICON - 6
            end
            if row.offer then
                width = width - BUY_W
                local button = "buy_" .. row.uid
                View.buttons[button] = row
                addButton(parent, button, "Buy", x + COLUMN_W - BUY_W + 4, y)
            end
            HUD.label(parent, name, textX, y + (height - ROW_H) / 2 + 3, width, ROW_H, TEXT_SIZE, TEXT_COLOUR):text():change(row.text)
            say(row.text)
            y = y + height
        end
    end
end

local function drawRows()
    local root = View.root
    if not root then return end
    local old = root:getChild("rows")
    if old then UIElement:remove(old) end
    local rows = HUD.place(root, "rows", 0, 0, PANEL_X + PANEL_W, PANEL_Y + PANEL_H)
    View.buttons = {}
    drawColumn(rows, View.left, LEFT_X, "left_")
    drawColumn(rows, View.right, RIGHT_X, "right_")
end

local function refresh()
    local left, right = columns()
    local text = signature(left, right)
    if text == View.drawn then return end
    View.left, View.right, View.drawn = left, right, text
    drawRows()
end

-- ---------------------------------------------------------------------------------------
-- The view's entry points (from the HUD and the game's events)

function View.isOpen() return View.root ~= nil end

function View.open(hudRoot)
    if View.root or not hudRoot then return end
    if Material_createWithSizeAndColor then
        Material_createWithSizeAndColor(PANEL_MATERIAL, Vec2(16, 16), 0xFF402818) -- ABGR: dark blue
    end
    local root = HUD.place(hudRoot, NAME, 0, 0, PANEL_X + PANEL_W, PANEL_Y + PANEL_H)
    View.root = root
    -- The panel takes the touches that fall on it: the map under it stays still.
    local panel = HUD.place(root, "panel", PANEL_X, PANEL_Y, PANEL_W, PANEL_H)
    panel:image():setMaterial(PANEL_MATERIAL, false)
    panel:touchWall()
    HUD.label(root, "title", LEFT_X, PANEL_Y + 12, 600, 28, 22, TEXT_COLOUR):text():change("Missions, rewards and offers")
    HUD.label(root, "message", LEFT_X, PANEL_Y + PANEL_H - 40, 720, 28, TEXT_SIZE, MESSAGE_COLOUR)
    addButton(root, "close", "Close", PANEL_X + PANEL_W - 100, PANEL_Y + PANEL_H - 46)
    View.drawn, View.elapsed, View.buying = nil, 0, nil
    showMessage("")
    say("open")
    refresh()
end

-- `quietly`: the page goes (a restart), so the base is not shown again.
function View.close(quietly)
    if not View.root then return end
    UIElement:remove(View.root)
    View.root, View.left, View.right, View.drawn, View.buttons, View.buying = nil, nil, nil, nil, nil, nil
    if Material_release then Material_release(PANEL_MATERIAL) end
    say("closed")
    if not quietly and HUD.showBase then HUD.showBase() end
end

function View.update(dt)
    if not View.root then return end
    View.elapsed = View.elapsed + (dt or 0)
    if View.elapsed < REFRESH_SECONDS then return end
    View.elapsed = 0
    refresh()
end

local function buy(row)
    local name = offerName(row.offer)
    if View.buying then
        showMessage("A purchase is already running")
        return
    end
    if not row.offer:isReadyToBuy() then
        showMessage(name .. " cannot be bought now (no connection, or the store is busy)")
        return
    end
    View.buying = name
    showMessage("Buying " .. name .. "...")
    row.offer:startPurchase()
end

-- The path of a click under the HUD's root; true when it was this view's.
function View.onButtonClicked(path)
    if not View.root or path:sub(1, #NAME + 1) ~= NAME .. "." then return false end
    local name = path:match("([^.]+)$")
    if name == "close" then
        View.close()
    elseif View.buttons and View.buttons[name] then
        buy(View.buttons[name])
    end
    return true
end

-- The end of a shop purchase: bought, or refused by the server or the store.
function View.onPurchaseFinished(success)
    local name = View.buying
    View.buying = nil
    if not View.root or not name then return end
    if success then
        showMessage("Bought " .. name)
    else
        showMessage("The store refused the purchase of " .. name .. ": there is no store on this system")
    end
    refresh()
end
