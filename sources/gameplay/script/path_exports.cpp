// Binding file of Path, the walker types of the table "pathFinder" and the path-finder
// globals. A path made by createPath is the script's until a logic is given it: the script
// frees it with destroy, and its handle frees one that no logic ever held when collected.

#include <new>

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/path.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/script/class_exports.h"
#include "sources/gameplay/script/logic_exports.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);
QUV_LUA_ENUM(pathfinder::WalkerType);

namespace {

// ---- the script's own paths ----

// The handle createPath answers: a path that no logic was ever given and that the script
// did not destroy could never be reached again once this is collected.
class ScriptPathHandle final : public LuaHandleContainer {
public:
    explicit ScriptPathHandle(Path* p) : LuaHandleContainer(p, p->liveSlot(), p->liveGeneration()) {}
    void release() override {
        auto* p = static_cast<Path*>(ptr);
        if (p && live_object::isLive(slot, generation) && !p->isHeldByLogic()) path::destroyPath(p);
        ptr = nullptr;
    }
};

int createPath(lua_State* L) {
    const glm::vec2 start = lua::opt<glm::vec2>(L, 1);
    const float speed = lua::opt<float>(L, 2);
    const int attackRange = lua::opt<int>(L, 3);
    const pathfinder::WalkerType walker = lua::opt<pathfinder::WalkerType>(L, 4);
    GameLuaObject* owner = lua::opt<GameLuaObject*>(L, 5);
    Path* p = path::createPath(start, speed, attackRange, walker, owner);
    new (lua_newuserdata(L, sizeof(ScriptPathHandle))) ScriptPathHandle(p);
    lua::detail::pushContainerMetatable(L, lua::classInfo<Path>());
    return 1;
}

// ---- Path ----

void setWalkerType(Path& p, pathfinder::WalkerType walker) { p.setWalkerType(walker); }
void destroy(Path& p) { path::destroyPath(&p); }

void describePath(LuaMethodTable& t) {
    using P = Path;
    t.add("getPosition", lua::method<P, &P::getPosition>);
    t.add("clear", lua::method<P, &P::clear>);
    t.add("gotoPos", lua::method<P, &P::gotoPos>);
    t.add("setIsAfterBattle", lua::method<P, &P::setIsAfterBattle>);
    t.add("gotoTarget", lua::method<P, &P::gotoTarget>);
    t.add("getAngle", lua::method<P, &P::getAngle>);
    t.add("setAngle", lua::method<P, &P::setAngle>);
    t.add("getAngleDegrees", lua::method<P, &P::getAngleDegrees>);
    t.add("setPosition", lua::method<P, &P::setPosition>);
    t.add("setSpeed", lua::method<P, &P::setSpeed>);
    t.add("setDPS", lua::method<P, &P::setDPS>);
    t.add("setWallTargetsNumAt", lua::method<P, &P::setWallTargetsNumAt>);  // needs no path
    t.add("setWayProgressionCoef", lua::method<P, &P::setWayProgressionCoef>);
    t.add("setAttackRange", lua::method<P, &P::setAttackRange>);
    t.add("setShootOverWall", lua::method<P, &P::setShootOverWall>);
    t.add("doesShootOverWall", lua::method<P, &P::doesShootOverWall>);
    t.add("setBypassWallsPriority", lua::method<P, &P::setBypassWallsPriority>);
    t.add("setWalkerType", lua::method<P, &setWalkerType>);
    t.add("getDir", lua::method<P, &P::getDir>);
    t.add("isFinished", lua::method<P, &P::isFinished>);
    t.add("getObstacle", lua::method<P, &P::getObstacle>);
    t.add("getResult", lua::method<P, &P::getResult>);
    t.add("meetsAnObstacle", lua::method<P, &P::meetsAnObstacle>);
    t.add("destroy", lua::method<P, &destroy>);
    t.add("setUnitID", lua::method<P, &P::setUnitID>);
    t.add("updateWayProgressionCoef", lua::method<P, &P::updateWayProgressionCoef>);
    t.add("setCanWriteToLog", lua::method<P, &P::setCanWriteToLog>);
}

// ---- path-finder globals ----

glm::vec2 getClosestPointToTarget(GameLuaObject* target, glm::vec2 from) {
    return pathfinder::getClosestPointToTarget(target, from);
}

GameLuaObject* getObjectAt(int column, int row) {
    const map::Grid* grid = pathfinder::getGrid();
    const map::GridNode* node = grid ? grid->node(column, row) : nullptr;
    return node ? node->object : nullptr;
}

// A hero pad still standing may be attacked on its blocked cells.
bool isStandingHeroPad(const GameLuaObject& object) {
    const UpdateLogic* logic = object.getUpdateLogic();
    if (!logic || logic->getType() != UpdateLogic::LogicType::ltBuilding) return false;
    const gameAPI::Building* building = static_cast<const BuildingUpdateLogic*>(logic)->getBuildingApi();
    if (!building) return false;
    const int32_t type = building->getBuildingType();
    return (type == gameAPI::Building::btHeroPad || type == gameAPI::Building::btSpaceHeroPad) &&
           float(building->getHealth()) > 0.001f;
}

bool isCellAttackable(int column, int row) {
    const map::Grid* grid = pathfinder::getGrid();
    const map::GridNode* node = grid ? grid->node(column, row) : nullptr;
    if (!node || !node->object) return false;
    if (node->walkable || grid->getWeight(column, row) > 1.f) return true;
    return isStandingHeroPad(*node->object);
}

// The wall's script object, or nil.
LuaObjectRef findClosestWallOnAttackLines(glm::vec2 position, bool decreasingRow, bool increasingRow,
                                          bool decreasingColumn, bool increasingColumn) {
    const int32_t ref = pathfinder::findClosestWallOnAttackLines(position, decreasingRow, increasingRow,
                                                                 decreasingColumn, increasingColumn);
    return ref > 0 ? static_cast<LuaObjectRef>(ref) : LuaObjectRef::none;
}

bool targetInRange(GameLuaObject* target, glm::vec2 position, float range, bool ignoreWalls) {
    return pathfinder::targetInRange(target, position, range, ignoreWalls);
}

constexpr lua::Constant kWalkerTypes[] = {
    {"kDefaulWalker", pathfinder::kDefaulWalker},     {"kFlyWalker", pathfinder::kFlyWalker},
    {"kCivilianWalker", pathfinder::kCivilianWalker}, {"kRoboMineWalker", pathfinder::kRoboMineWalker},
    {"kHeroDefencer", pathfinder::kHeroDefencer},
};

}  // namespace

QUV_LUA_CLASS(Path, "Path", void, describePath)

void registerPathExports() {
    lua::addClass<Path>();
    lua::addConstants<"pathFinder", kWalkerTypes>();
    lua::addFunction<"createPath", &createPath>();
    lua::addFunction<"getClosestPointToTarget", &getClosestPointToTarget>();
    lua::addFunction<"pathFinder_getLastWallkablePos", &pathfinder::getLastWallkablePos>();
    lua::addFunction<"pathFinder_getObjectAt", &getObjectAt>();
    lua::addFunction<"pathFinder_isCellAttackable", &isCellAttackable>();
    lua::addFunction<"pathFinder_findClosestWallOnAttackLines", &findClosestWallOnAttackLines>();
    lua::addFunction<"targetInRange", &targetInRange>();
}
