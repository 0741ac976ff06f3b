-- Loaded by require through the engine loader.
hudLoaded = (hudLoaded or 0) + 1
function hudFail() error("hud failure") end
return "hud"
