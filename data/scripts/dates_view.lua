-- The dates view: one panel over the own base with the dates the game server serves. It
-- lists the scenes of the dates catalogue with how far the player got in each; "Open"
-- fetches a scene's files when they are missing and starts its dialogue: the scene's
-- picture, the line being said and the player's answers as buttons, with the scene's
-- music. Each answer is saved and sent to the server, so a scene opened again (after a
-- restart too) goes on where the player left it. "Back" returns to the list, "Close" to
-- the base.
--
-- Each drawn row, line, answer and the date's end is also printed, prefixed with
-- "DatesView: ", and each button's place as "DatesView: button NAME x0-x1 at y y0-y1".

DatesView = DatesView or {}
local View = DatesView

local NAME = "dates_view" -- the view's element under the HUD's root
local PANEL_MATERIAL = "dates_view_panel"
local PANEL_X, PANEL_Y, PANEL_W, PANEL_H = 24, 96, 912, 530
local LEFT_X, TOP_Y, ROW_H, ROW_W = 44, 148, 36, 700
local PICTURE_X, PICTURE_Y, PICTURE_W, PICTURE_H = 44, 140, 320, 200
local LINE_Y, CHOICES_Y = 352, 400
local TEXT_SIZE, LINE_SIZE = 16, 18
local TEXT_COLOUR, LINE_COLOUR, MESSAGE_COLOUR = 0xFFFFFFFF, 0xFFF0C860, 0xFF90E0FF -- ARGB
local OPEN_X = LEFT_X + ROW_W + 20
-- Without a catalogue document of this name in the documents the server's content is
-- asked for.
local CATALOG = "dates_catalog.json"
local MUSIC_VOLUME = 0.8
local REFRESH_SECONDS = 0.5
local DS_DONE, DS_FAILED = 3, 4

local function say(text) print("DatesView: " .. text) end

local function showMessage(text)
    if View.root then View.root:getChild("message"):text():change(text) end
    if text ~= "" then say(text) end
end

local function addButton(parent, name, text, x, y) return HUD.panelButton(parent, name, text, x, y, say) end

-- A fresh element for what the panel shows now.
local function newContent()
    local old = View.root:getChild("content")
    if old then UIElement:remove(old) end
    View.buttons = {}
    return HUD.place(View.root, "content", 0, 0, PANEL_X + PANEL_W, PANEL_Y + PANEL_H)
end

-- ---------------------------------------------------------------------------------------
-- The list of scenes

-- A download's size as a player reads it; nil when the catalogue gives no sizes.
local function sizeText(megabytes)
    if not megabytes or megabytes <= 0 then return nil end
    -- A scene's last few files are often a few kilobytes, which would read as "0.00 MB".
    if megabytes < 1 then return string.format("%d KB", math.max(1, math.ceil(megabytes * 1024))) end
    return string.format("%.1f MB", megabytes)
end

local function sceneState(g, s)
    if dates_dialogIsDialogFinished(g, s) then return "finished" end
    local state = dates_dialogHasProgress(g, s) and (dates_getSavedProgress(g, s) .. "% done") or "new"
    if not dates_isSceneDownloaded(g, s) then
        local size = sizeText(dates_getSceneSizeToDownloadMB(g, s))
        state = state .. (size and ", " .. size .. " to download" or ", to download")
    end
    return state
end

local function drawList()
    local content = newContent()
    View.mode, View.listed = "list", nil
    if not dates_isCatalogLoaded() then
        HUD.label(content, "loading", LEFT_X, TOP_Y, ROW_W, ROW_H, TEXT_SIZE, TEXT_COLOUR):text():change("Loading the dates...")
        say("loading the catalogue")
        return
    end
    local rows = {}
    for g = 0, dates_getGirlsCount() - 1 do
        for s = 0, dates_getScenesCount(g) - 1 do
            rows[#rows + 1] = {g = g, s = s, text = string.format("%s, date %d: %s", dates_dialogGetGirlName(g), s + 1,
                                                                  sceneState(g, s))}
        end
    end
    if #rows == 0 then rows[1] = {text = "No dates yet"} end
    local y = TOP_Y
    for i, row in ipairs(rows) do
        HUD.label(content, "row_" .. i, LEFT_X, y + 7, ROW_W, ROW_H, TEXT_SIZE, TEXT_COLOUR):text():change(row.text)
        say(row.text)
        if row.g then
            local button = string.format("scene_%d_%d", row.g, row.s)
            View.buttons[button] = row
            addButton(content, button, "Open", OPEN_X, y)
        end
        y = y + ROW_H
    end
    View.listed = true
end

-- ---------------------------------------------------------------------------------------
-- A dialogue

local function pictureOf(g, s)
    local material = dates_dialogGetBackgroundMaterial()
    if material then return material, "picture " .. dates_dialogGetBackgroundNumber() end
    material = dates_getImageMaterial(dates_getSceneImagePath(g, s, 0))
    return material, "picture 1"
end

local function drawDialog()
    local content = newContent()
    View.mode = "dialog"
    local g, s = View.scene.g, View.scene.s
    local material, picture = pictureOf(g, s)
    if material then
        HUD.place(content, "picture", PICTURE_X, PICTURE_Y, PICTURE_W, PICTURE_H):image():setMaterial(material:getName(), false)
        say(picture)
    end
    -- The bubbles of this step, shown together.
    local lines = {}
    while dates_dialogGetTextsCount() > 0 do
        lines[#lines + 1] = dates_dialogGetText(0)
        dates_dialogRemoveOneText()
    end
    local speaker = dates_dialogGetTalkingPersonName()
    if #lines > 0 then
        local text = speaker .. ": " .. table.concat(lines, " ")
        HUD.label(content, "line", LEFT_X, LINE_Y, PANEL_W - 40, ROW_H, LINE_SIZE, LINE_COLOUR):text():change(text)
        say("line " .. text)
    end
    HUD.label(content, "progress", PICTURE_X + PICTURE_W + 24, PICTURE_Y, 300, ROW_H, TEXT_SIZE, TEXT_COLOUR)
        :text():change(dates_dialogGetProgress() .. "%")
    local y = CHOICES_Y
    for i = 0, dates_dialogGetChoicesCount() - 1 do
        local text = dates_dialogGetChoice(i)
        local button = "choice_" .. i
        View.buttons[button] = {choice = i}
        say("choice " .. i .. " " .. text)
        addButton(content, button, text, LEFT_X, y)
        y = y + HUD.BUTTON_HEIGHT + 6
    end
    -- The last answer may end the story without a word: the end says so itself.
    if dates_dialogIsFinished() then
        local text = "The date is over"
        HUD.label(content, "end", LEFT_X, y, PANEL_W - 40, ROW_H, LINE_SIZE, LINE_COLOUR):text():change(text)
        say("end " .. text)
    end
    View.buttons.back = {back = true}
    addButton(content, "back", "Back", PANEL_X + PANEL_W - 200, PANEL_Y + PANEL_H - 46)
end

local function leaveDialog()
    dates_dialogClose()
    dates_endMusic()
    dates_releaseImages()
    View.scene = nil
end

local function startDialog()
    local g, s = View.scene.g, View.scene.s
    if not dates_dialogOpen(g, s) then
        View.scene = nil
        drawList()
        showMessage("This date cannot be opened now")
        return
    end
    say(string.format("date %d of %s open%s", s + 1, dates_dialogGetGirlName(g), dates_dialogIsReplay() and ", replayed" or ""))
    say(dates_playMusic(g, s, MUSIC_VOLUME) and "music playing" or "no music")
    showMessage("")
    drawDialog()
end

local function openScene(row)
    View.scene = {g = row.g, s = row.s}
    if dates_isSceneDownloaded(row.g, row.s) then
        startDialog()
    elseif dates_downloadScene(row.g, row.s) then
        View.mode = "download"
        showMessage("Downloading the date...")
    else
        View.scene = nil
        showMessage("The date cannot be downloaded now")
    end
end

local function choose(i)
    if not dates_dialogChoose(i) and not dates_dialogIsOpened() then
        View.scene = nil
        drawList()
        showMessage("The answer could not be taken")
        return
    end
    drawDialog()
end

-- ---------------------------------------------------------------------------------------
-- The view's entry points (from the HUD)

function View.isOpen() return View.root ~= nil end

function View.open(hudRoot)
    if View.root or not hudRoot then return end
    local root = HUD.openPanel(hudRoot, {
        name = NAME, material = PANEL_MATERIAL, colour = 0xFF301830, -- ABGR: dark purple
        x = PANEL_X, y = PANEL_Y, w = PANEL_W, h = PANEL_H, title = "Dates", titleY = PANEL_Y + 8, textX = LEFT_X,
        textSize = TEXT_SIZE, textColour = TEXT_COLOUR, messageWidth = 600, messageColour = MESSAGE_COLOUR,
    })
    View.root = root
    addButton(root, "close", "Close", PANEL_X + PANEL_W - 100, PANEL_Y + PANEL_H - 46)
    View.elapsed, View.scene = 0, nil
    say("open")
    if not dates_isCatalogLoaded() then dates_loadCatalog(CATALOG) end
    drawList()
end

-- `quietly`: the page goes (a restart), so the base is not shown again.
function View.close(quietly)
    if not View.root then return end
    leaveDialog()
    local root = View.root
    View.root, View.buttons, View.mode, View.listed = nil, nil, nil, nil
    HUD.closePanel(root, PANEL_MATERIAL, say, quietly)
end

-- The catalogue and the downloads arrive in their own time.
function View.update(dt)
    if not View.root then return end
    View.elapsed = View.elapsed + (dt or 0)
    if View.elapsed < REFRESH_SECONDS then return end
    View.elapsed = 0
    if View.mode == "list" and not View.listed and dates_isCatalogLoaded() then
        drawList()
    elseif View.mode == "download" then
        local state = dates_getSceneDownloadState(View.scene.g, View.scene.s)
        if state == DS_DONE then
            startDialog()
        elseif state == DS_FAILED then
            View.scene = nil
            drawList()
            showMessage("The download of the date failed")
        end
    end
end

-- The path of a click under the HUD's root; true when it was this view's.
function View.onButtonClicked(path)
    if not View.root or path:sub(1, #NAME + 1) ~= NAME .. "." then return false end
    local name = path:match("([^.]+)$")
    local button = View.buttons and View.buttons[name]
    if name == "close" then
        View.close()
    elseif button and button.back then
        leaveDialog()
        drawList()
    elseif button and button.choice and View.mode == "dialog" then
        choose(button.choice)
    elseif button and button.g and View.mode == "list" then
        openScene(button)
    end
    return true
end
