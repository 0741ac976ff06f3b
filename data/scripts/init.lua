-- First script of the game: runs once the script state exists.
print("init.lua: script state ready")

-- Vectors reach the engine as {x = .., y = ..}.
function Vec2(x, y) return {x = x, y = y} end

-- Script modules that every page calls while it lives; this build's pages keep no
-- popups, assist panels or icon sets, so they have nothing to do yet. A missing one
-- would be a script error on every frame or touch.
local function nothing() end
PopupManager = PopupManager or {
    onCreate = nothing, onDestroy = nothing, onUpdate = nothing, checkNeededPopup = nothing,
    onInputEvent = nothing, isInProccesing = function() return false end,
}
AssistPanel = AssistPanel or {removePanel = nothing, updatePanel = nothing}
IconsManager = IconsManager or {unload = nothing}
-- The back key: a popup may close itself; the base page stays.
UITools = UITools or {exit = nothing, canClosePopup = function() return true end}
