// The registered script face against the manifest written from the scripts' lists:
// class order and entries, method names in table order, the global functions and every
// constant with its value, in a first and in a second script state.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lua/luaBind.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

struct Manifest {
    struct Class {
        std::string name;
        int entries = 0;
        std::vector<std::string> methods;  // "~name": bound later
    };
    struct Constant {
        std::string table, name;
        double value;
    };
    std::vector<std::pair<std::string, int>> registered;
    std::map<std::string, Class> classes;
    std::vector<std::string> globals;
    std::vector<Constant> constants;

    static Manifest read() {
        Manifest m;
        std::ifstream in(STAR_BASE_MANIFEST);
        EXPECT_TRUE(in.good()) << STAR_BASE_MANIFEST;
        std::string line;
        Class* current = nullptr;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            std::string word;
            s >> word;
            if (word == "class") {
                Class c;
                s >> c.name >> c.entries;
                current = &(m.classes[c.name] = c);
            } else if (word == "const") {
                Constant c;
                s >> c.table >> c.name >> c.value;
                m.constants.push_back(c);
                current = nullptr;
            } else if (word == "registered") {
                std::pair<std::string, int> r;
                s >> r.first >> r.second;
                m.registered.push_back(r);
            } else if (word == "global") {
                std::string name;
                s >> name;
                m.globals.push_back(name);
            } else if (current) {
                current->methods.push_back(word);
            }
        }
        return m;
    }
};

const lua::ClassInfo* registeredClass(const std::string& name) {
    for (const lua::ClassInfo* c : lua::registeredClasses())
        if (name == c->name) return c;
    return nullptr;
}

class ManifestTest : public ScriptTest {
protected:
    // Checks the state against the manifest; the class tables are compared by content.
    void checkState(const Manifest& m) {
        // Classes: in order among everything registered, each its own metatable,
        // global and "__index", with no metatable of its own.
        std::vector<std::string> order;
        std::set<std::string> ours;
        for (const auto& [name, entries] : m.registered) ours.insert(name);
        for (const lua::ClassInfo* c : lua::registeredClasses())
            if (ours.count(c->name)) order.push_back(c->name);
        std::vector<std::string> expected;
        for (const auto& [name, entries] : m.registered) expected.push_back(name);
        EXPECT_EQ(order, expected);
        for (const auto& [name, entries] : m.registered) {
            const std::string t = name;
            EXPECT_EQ(eval("rawequal(" + t + ", debug.getregistry()['luaL_" + t + "'])"), "true") << t;
            EXPECT_EQ(eval("rawequal(" + t + ".__index, " + t + ")"), "true") << t;
            EXPECT_EQ(eval("getmetatable(" + t + ")"), "nil") << t;
            const lua::ClassInfo* info = registeredClass(name);
            ASSERT_NE(info, nullptr) << name;
            const LuaMethodTable& table = *info->methods;
            ASSERT_GE(table.numRegs, 1) << name;
            EXPECT_LE(table.numRegs, entries) << name;
            EXPECT_STREQ(table.regs[table.numRegs - 1].name, "__gc") << name;
            EXPECT_EQ(table.regs[table.numRegs].name, nullptr) << name;
        }
        // Method tables in order; names bound later keep their places.
        for (const auto& [name, c] : m.classes) {
            const lua::ClassInfo* info = registeredClass(name);
            ASSERT_NE(info, nullptr) << name;
            EXPECT_EQ(static_cast<int>(c.methods.size()), c.entries) << name;
            std::vector<std::string> bound, have;
            for (const std::string& n : c.methods)
                if (n[0] != '~') bound.push_back(n);
            for (int i = 0; i < info->methods->numRegs; ++i) have.push_back(info->methods->regs[i].name);
            EXPECT_EQ(have, bound) << name;
            for (const std::string& n : bound) EXPECT_EQ(eval("type(" + name + "." + n + ")"), "function") << n;
        }
        // Entries 224 and 225 bind one function; StarBase and its helper share none.
        const LuaMethodTable& helper = *registeredClass("StarBaseHelper")->methods;
        const LuaMethodTable& starBase = *registeredClass("StarBase")->methods;
        ASSERT_GE(helper.find("isHomeBuild"), 0);
        EXPECT_EQ(helper.regs[helper.find("isHomeBuild")].func, helper.regs[helper.find("isDevCenterEnabled")].func);
        for (int i = 0; i + 1 < starBase.numRegs; ++i) {
            const int at = helper.find(starBase.regs[i].name);
            if (at >= 0) EXPECT_NE(helper.regs[at].func, starBase.regs[i].func) << starBase.regs[i].name;
        }

        for (const std::string& g : m.globals)
            if (g[0] != '~') EXPECT_EQ(eval("type(" + g + ")"), "function") << g;

        // Constants: every value, and the tables that are no class hold nothing else.
        std::map<std::string, int> perTable;
        for (const Manifest::Constant& c : m.constants) {
            ++perTable[c.table];
            lua_getglobal(L, c.table.c_str());
            ASSERT_TRUE(lua_istable(L, -1)) << c.table;
            lua_getfield(L, -1, c.name.c_str());
            EXPECT_TRUE(lua_isnumber(L, -1)) << c.table << "." << c.name;
            EXPECT_EQ(lua_tonumber(L, -1), c.value) << c.table << "." << c.name;
            lua_pop(L, 2);
        }
        for (const auto& [table, count] : perTable) {
            if (registeredClass(table)) continue;
            EXPECT_EQ(eval("(function() local n = 0 for _ in pairs(" + table + ") do n = n + 1 end return n end)()"),
                      std::to_string(count))
                << table;
        }
    }
};

TEST_F(ManifestTest, TheScriptFaceIsTheManifestInEveryNewState) {
    const Manifest m = Manifest::read();
    ASSERT_EQ(m.registered.size(), 54u);
    EXPECT_EQ(m.constants.size(), 668u);
    EXPECT_EQ(m.classes.at("StarBase").entries, 56);
    EXPECT_EQ(m.classes.at("StarBaseHelperDev").entries, 14);
    EXPECT_EQ(m.classes.at("StarBaseHelper").entries, 262);
    EXPECT_EQ(m.classes.at("StarBaseHelper").methods[223], "isHomeBuild");
    EXPECT_EQ(m.classes.at("StarBaseHelper").methods[224], "isDevCenterEnabled");

    checkState(m);
    const int top = lua_gettop(L);
    // A script that changed a constant in the first state does not change the second.
    ASSERT_TRUE(run("Building.btWall = 99 resources.rtTitan = nil"));
    luaQuv::close();
    luaQuv::create();
    L = gLuaState;
    ASSERT_EQ(luaL_dostring(L, "function Vec2(x, y) return {x = x, y = y} end"), 0);
    EXPECT_EQ(eval("Building.btWall"), "22");
    checkState(m);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ManifestTest, ConstantsAreReadThroughObjectsOfTheirClassOnly) {
    loadBase(ownProfile());
    EXPECT_EQ(eval("StarBaseHelper:getStarBase().modeEditor"), "5");
    EXPECT_EQ(eval("StarBaseHelper:getBuildingAtIndex(Building.btHeadquarters, 0).bgTower"), "2");
    EXPECT_EQ(eval("StarBaseHelper:getCurrentHQ().bgTower"), "nil");
    // The classes of other subsystems the base hands out have their metatables.
    for (const char* name : {"AttackInfo", "PlayerInfo", "CorporationInfo", "Surfaces", "VideoAds", "PremiumAdvisor",
                             "PlayerLeague", "PlayerRank", "PlayerRating", "SpecialOffers"})
        EXPECT_EQ(eval(std::string("type(debug.getregistry().luaL_") + name + ")"), "table") << name;
    EXPECT_EQ(eval("getmetatable(StarBaseHelper:getAttackInfoPtr()) == AttackInfo"), "true");
    EXPECT_EQ(eval("AttackInfo.sFinished"), "6");
}

}  // namespace
}  // namespace lua_support_test
