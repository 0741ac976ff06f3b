-- Walks the registration lists from the script side: a class, global functions and
-- constants; wrong arguments fall back to defaults; a failing call is traced.

local w = test_getWidget()
assert(getmetatable(w) == TestWidget, "a pushed object carries its class table")
assert(TestWidget.tmAttack == 3 and w.tmIdle == 0, "constants live in the class table")
assert(TestGroup.second == 2 and TEST_GLOBAL_CONSTANT == 99, "constant groups and plain constants")

w:setValue(4)
assert(w:getValue() == 4 and w:scaled(0.5) == 2, "methods read numbers and push results")

-- A wrong argument is logged with the call stack and read as its default.
w:setValue("not a number")
assert(w:getValue() == 0, "a wrong number argument reads 0")
w:setLabel({})
assert(w:getLabel() == nil, "a wrong text argument reads no text")

-- A gadget serves where a widget is expected; an unrelated object does not.
assert(w:valueOf(test_getGadget()) == test_getGadget():getValue())
assert(w:valueOf(test_getOther()) == -1)

-- A wrong self is a script error that names the expected class.
local ok, err = pcall(TestWidget.getValue, test_getOther())
assert(not ok and err:find("luaL_TestWidget", 1, true), err)

e2eDone = true

function failDeep(n)
    if n == 0 then error("traced failure") end
    failDeep(n - 1)
end
