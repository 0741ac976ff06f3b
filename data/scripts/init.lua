-- First script of the game: runs once the script state exists.
print("init.lua: script state ready")
