-- The meta-game view: one panel over the own base that lists what the game server serves
-- the player beside the base itself: the daily missions, the daily rewards, the premium
-- shop's offers by tab and the special offers. "Claim" takes a finished mission's reward
-- and "Take" the day's reward: the base counts it at once and the claim goes to the server
-- with the next batch of actions. "Buy" starts an offer's purchase as the game would (the
-- server's start, then the store); its end, a store's refusal included, shows in the
-- panel's message line. "Close" returns to the base.
--
-- The lists are read again each second and drawn anew when they changed (offers appear
-- once their pictures have arrived; an offer's price is looked up once while the view is
-- open). Each drawn row is also printed, prefixed with "MetaGameView: ", and each button's
-- place as "MetaGameView: button NAME x0-x1 at y y0-y1".

MetaGameView = MetaGameView or {}
local View = MetaGameView

local NAME = "meta_view" -- the view's element under the HUD's root
local PANEL_MATERIAL = "meta_view_panel"
local PANEL_X, PANEL_Y, PANEL_W, PANEL_H = 24, 96, 912, 530
local LEFT_X, RIGHT_X, TOP_Y = 44, 480, 148
local COLUMN_W, ROW_H, ICON = 420, 24, 20
local BUTTON_W = 64
local TEXT_SIZE, HEADER_SIZE = 16, 19
local TEXT_COLOUR, HEADER_COLOUR, MESSAGE_COLOUR = 0xFFFFFFFF, 0xFFF0C860, 0xFF90E0FF -- ARGB
local DAYS_SHOWN = 5
local REFRESH_SECONDS = 1

local MISSION_NAMES = {
    [1] = "Attack an alien base", [2] = "Destroy an alien base", [3] = "Steal titan", [4] = "Steal energy",
    [5] = "Collect titan", [6] = "Collect energy", [7] = "Reach a war games place", [8] = "Win duels",
    [9] = "Take part in duels", [10] = "Build or upgrade buildings",
}
local MISSION_INACTIVE, MISSION_COMPLETE, NO_HERO_CARDS = 0, 2, 3
local DAY_CAN_TAKE = 0
local DAY_STATES = {[0] = "can be taken", [1] = "taken", [2] = "being taken", [3] = "later"}
local DAY_RESOURCES, DAY_BUILDING = 1, 4
local RESOURCE_NAMES = {[0] = "titan", [1] = "energy", [2] = "antimatter"}
-- The shop's reward kinds (ShopOfferRewardItem's types) that the view names.
local REWARD_NAMES = {[0] = "antimatter", [1] = "crystals", [2] = "titan", [3] = "energy"}

local function duration(seconds)
    if seconds < 3600 then return math.ceil(seconds / 60) .. " min" end
    return math.ceil(seconds / 3600) .. " h"
end

local function hoursLeft(seconds)
    if seconds < 0 then return "ended" end
    return duration(seconds) .. " left"
end

-- ---------------------------------------------------------------------------------------
-- What the base holds, as rows of text; a row with a button carries what it does.

-- A finished mission with something to pay (the model refuses one without).
local function claimable(missions, i)
    if missions:getMissionState(i) ~= MISSION_COMPLETE then return false end
    local cards = missions:getMissionRewardHeroCardsType(i) < NO_HERO_CARDS
                  and missions:getMissionRewardHeroCardsCount(i) > 0
    return missions:getMissionRewardCrystals(i) > 0 or cards
end

local function missionRows(rows)
    rows[#rows + 1] = {header = "Daily missions"}
    local missions = MissionsHelper:getMissionsHelper()
    local count = missions and missions:isValid() and missions:missionsCount() or 0
    if count == 0 then rows[#rows + 1] = {text = "No missions today"} end
    for i = 0, count - 1 do
        local kind = missions:getMissionType(i)
        local name = MISSION_NAMES[kind] or ("Mission " .. kind)
        local state = missions:getMissionState(i)
        if state == MISSION_INACTIVE then
            -- Claimed (or skipped, or so served): the slot waits for its next mission.
            local next = "the next in " .. duration(math.max(missions:getMissionUpdateCounter(i), 0))
            rows[#rows + 1] = {text = kind > 0 and (name .. ": claimed, " .. next) or ("No mission, " .. next)}
        else
            local text = string.format("%s: %d/%d, %d crystals", name, missions:getMissionCounter(i),
                                       missions:getMissionRequired(i), missions:getMissionRewardCrystals(i))
            local row = {text = text}
            if state == MISSION_COMPLETE then row.text = text .. " (done)" end
            if claimable(missions, i) then
                row.button = {name = "claim_mission_" .. (i + 1), text = "Claim", index = i, claim = "mission"}
            end
            rows[#rows + 1] = row
        end
    end
end

-- The day's rewards in words, and its building when it has one.
local function dayReward(rewards, day)
    local parts, building = {}, nil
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
            building = GameLogic.buildingName(Building:getTypeName(rewards:getBuildingType(day, item)))
            parts[#parts + 1] = "a " .. building
        else
            parts[#parts + 1] = "a reward of kind " .. kind
        end
    end
    return #parts > 0 and table.concat(parts, ", ") or "nothing", building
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
        local reward, building = dayReward(rewards, day)
        local canTake = day == first and rewards:getDayState(day) == DAY_CAN_TAKE and rewards:checkCanTakeCurrentDay()
        local state = DAY_STATES[rewards:getDayState(day)] or "later"
        -- A building day is paid when the player builds it, not by a claim here.
        if canTake and building then state = "build a " .. building .. " to take it" end
        local row = {text = string.format("Day %d of %d: %s (%s)", day + 1, days, reward, state)}
        if canTake and not building then
            row.button = {name = "take_day_" .. (day + 1), text = "Take", index = day, claim = "day"}
        end
        rows[#rows + 1] = row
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
            local uid = offer:getUid()
            -- The store's price of an offer does not change while the view is open.
            local price = View.prices[uid]
            if price == nil then
                price = offer:getLocalizedPrice()
                View.prices[uid] = price
            end
            local text = tab:getTitle() .. ": " .. offerName(offer)
            local reward = offer:isCrystals() and "" or offerReward(offer)
            if reward ~= "" then text = text .. ", " .. reward end
            if price ~= "" then text = text .. ", " .. price end
            local content = offer:getContent()
            local icon = content and content:getIconMaterial()
            rows[#rows + 1] = {text = text, offer = offer, icon = icon and icon:getName(),
                               button = {name = "buy_" .. uid, text = "Buy"}}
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

local function addButton(parent, name, text, x, y) return HUD.panelButton(parent, name, text, x, y, say) end

-- A column of rows from the top; a row with a button is taller, its button at its end.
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
            local height = row.button and HUD.BUTTON_HEIGHT + 2 or ROW_H
            local textX, width = x + 8, COLUMN_W - 8
            if row.icon then
                HUD.place(parent, name .. "_icon", textX, y + (height - ICON) / 2, ICON, ICON):image():setMaterial(row.icon, false)
                textX, width = textX + ICON + 6, width - ICON - 6
            end
            if row.button then
                width = width - BUTTON_W
                View.buttons[row.button.name] = row
                addButton(parent, row.button.name, row.button.text, x + COLUMN_W - BUTTON_W + 4, y)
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
    local root = HUD.openPanel(hudRoot, {
        name = NAME, material = PANEL_MATERIAL, colour = 0xFF402818, -- ABGR: dark blue
        x = PANEL_X, y = PANEL_Y, w = PANEL_W, h = PANEL_H, title = "Missions, rewards and offers",
        titleY = PANEL_Y + 12, textX = LEFT_X, textSize = TEXT_SIZE, textColour = TEXT_COLOUR, messageWidth = 720,
        messageColour = MESSAGE_COLOUR,
    })
    View.root = root
    addButton(root, "close", "Close", PANEL_X + PANEL_W - 100, PANEL_Y + PANEL_H - 46)
    View.drawn, View.elapsed, View.buying, View.prices = nil, 0, nil, {}
    showMessage("")
    say("open")
    refresh()
end

-- `quietly`: the page goes (a restart), so the base is not shown again.
function View.close(quietly)
    if not View.root then return end
    local root = View.root
    View.root, View.left, View.right, View.drawn, View.buttons, View.buying, View.prices =
        nil, nil, nil, nil, nil, nil, nil
    HUD.closePanel(root, PANEL_MATERIAL, say, quietly)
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

-- The base's titan, energy and crystals.
local function counters()
    local base = StarBaseHelper:getStarBase()
    if not base then return {0, 0, 0} end
    return {base:getResource(0), base:getResource(1), base:getCrystals()}
end

-- What a claim added, in words: "+500 titan, +10 crystals".
local function gained(before, after)
    local parts = {}
    for i, name in ipairs({"titan", "energy", "crystals"}) do
        if after[i] ~= before[i] then parts[#parts + 1] = string.format("%+d %s", after[i] - before[i], name) end
    end
    return #parts > 0 and table.concat(parts, ", ") or "nothing the counters show"
end

-- A day's reward or a mission's, as its row offered it; the model checks it once more
-- (the day may have passed, the list may have come anew).
local function claim(row)
    local what = row.button
    local before = counters()
    if what.claim == "day" then
        local rewards = DailyRewardsHelper:getDailyRewardsHelper()
        if not (rewards and rewards:isValid() and rewards:checkCanTakeCurrentDay()
                and rewards:getCurrentDay() == what.index) then
            showMessage("Day " .. (what.index + 1) .. " cannot be taken now")
        else
            rewards:claimReward(what.index)
            showMessage("Took day " .. (what.index + 1) .. ": " .. gained(before, counters()))
        end
    else
        local missions = MissionsHelper:getMissionsHelper()
        if not (missions and missions:isValid() and what.index < missions:missionsCount()
                and claimable(missions, what.index)) then
            showMessage("That mission cannot be claimed now")
        else
            missions:claimReward(what.index)
            showMessage("Claimed the mission: " .. gained(before, counters()))
        end
    end
    if GameLogic.refreshResources then GameLogic.refreshResources() end
    refresh()
end

-- The path of a click under the HUD's root; true when it was this view's.
function View.onButtonClicked(path)
    if not View.root or path:sub(1, #NAME + 1) ~= NAME .. "." then return false end
    local name = path:match("([^.]+)$")
    if name == "close" then
        View.close()
    elseif View.buttons and View.buttons[name] then
        local row = View.buttons[name]
        if row.offer then buy(row) else claim(row) end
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
