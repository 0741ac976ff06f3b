#include "sources/gameplay/game/map_objects.h"

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "core/prerequisites.h"
#include "lua/luaQuv.h"
#include "lua/luaQuvCall.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameplay/game/game.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/script/script_args.h"

namespace game {
namespace {

using gameAPI::Building;
using gameAPI::Decoration;
using gameAPI::Garbage;
using gameAPI::ScriptArg;
using gameAPI::StarBase;

constexpr int32_t kFirstSpaceType = Building::btSpacePlatform;
constexpr int32_t kEndPlanetType = kFirstSpaceType;

glm::vec2 toGlm(const gameAPI::vec2& v) { return glm::vec2(v.x, v.y); }

// Hands the model object to its twin's "setStarbaseObjectAPI" as a userdata of its class;
// an object of a type without a class makes no call.
template <class T>
struct TwinObject {
    bool (*push)(lua_State*, T*);
    T* object;
    static bool pushTo(lua_State* L, void* self) {
        const auto* twin = static_cast<const TwinObject*>(self);
        if (twin->push) return twin->push(L, twin->object);
        lua_pushnil(L);
        return true;
    }
};
template <class T>
void bindTwin(GameLuaObject& twin, bool (*push)(lua_State*, T*), T* object) {
    static const gameAPI::ScriptCallback* const declared = findScriptCallback("setStarbaseObjectAPI");
    if (!declared) return;
    TwinObject<T> arg{push, object};
    const ScriptArg args[] = {ScriptArg::boundObject(&arg, &TwinObject<T>::pushTo)};
    gameplay_script::call(luaQuv::Callee::method(static_cast<LuaObjectRef>(twin.getScriptRef()), declared->name),
                          args, nullptr, {elError, "setStarbaseObjectAPI", "", false});
}

// Creates, binds and places a twin; false when it could not be made or placed (a refused
// twin is gone already).
template <class T>
bool makeTwin(const char* className, bool (*push)(lua_State*, T*), T* object, const gameAPI::vec2& position) {
    GameLuaObject* twin = GameLuaObject::create(className);
    if (!twin) return false;
    bindTwin(*twin, push, object);
    return twin->setupLuaMapObject(className, toGlm(position));
}

bool makeBuildingTwin(Building& building) {
    return makeTwin(buildingClassName(building.getBuildingType()), getHooks().pushBuilding, &building,
                    building.getPosition());
}

bool makeGarbageTwin(Garbage& garbage) {
    return makeTwin(garbageClassName(garbage.getGarbageType()), getHooks().pushGarbage, &garbage,
                    garbage.getPosition());
}

bool makeDecorationTwin(Decoration& decoration) {
    return makeTwin(decorationClassName(decoration.getDecorationType()), getHooks().pushDecoration, &decoration,
                    decoration.getPosition());
}

bool isBoosting(const Building* building) {
    const auto* mine = dynamic_cast<const gameAPI::BaseMine*>(building);
    return mine && mine->isBoosting();
}

bool isMineBoostType(int32_t type) {
    return type == Building::btTitanMine || type == Building::btEnergyGenerator || type == Building::btTitanMine_am ||
           type == Building::btEnergyGenerator_am || type == Building::btGenerator_TT_am ||
           type == Building::btGenerator_TE_am;
}

// Every building of a type in list order. A failed one has left the list, so the same
// position holds the next one.
void createBuildingsOfType(StarBase& base, int32_t type) {
    const std::vector<Building*>& list = base.getBuildings(type);
    for (size_t i = 0; i < list.size();) {
        Building* building = list[i];
        const size_t before = list.size();
        if (!createBuildingObject(building)) {
            if (list.size() == before) ++i;  // not removed after all: never examine it again
            continue;
        }
        if (isMineBoostType(type) && isBoosting(building))
            base.callScript("onMineBoostStarted", {ScriptArg::i(building->getUID())});
        ++i;
    }
}

void announceAdditionalDrones(StarBase& base) {
    const gameAPI::Drones& drones = base.getDrones(false);
    const int32_t count = drones.getAdditionalDronesCount();
    for (int32_t index = 0; index < count; ++index) {
        const int32_t uid = drones.getAdditionalDroneUID(index);
        const gameAPI::DroneRecord* drone = drones.findDrone(uid);
        if (!QUV_CHECK_AS(drone, "index >= 0 && index < mAdditionalDrones.size()")) continue;
        base.callScript("onSpawnAdditionalDron", {ScriptArg::i(uid)});
        if (drone->target != -1)
            base.callScript("onAdditionalDroneGainedTarget", {ScriptArg::i(uid), ScriptArg::i(drone->target)});
    }
}

void createGarbageAndDecorations(StarBase& base) {
    for (int32_t i = 0; i < base.getGarbageCount();) {
        const int32_t before = base.getGarbageCount();
        if (createGarbageObject(base.getGarbageByIndex(i)) || base.getGarbageCount() == before) ++i;
    }
    for (int32_t i = 0; i < base.getNumDecorations();) {
        const int32_t before = base.getNumDecorations();
        if (createDecorationObject(base.getDecoration(i)) || base.getNumDecorations() == before) ++i;
    }
}

void createSeasonalObjects(StarBase& base) {
    const int64_t now = gameAPI::clock().getServerTimeCurrent();
    if ((now > base.getFlags().getEventShipStartTime() && now < base.getFlags().getEventShipEndTime()) || base.getFlags().isEventShip())
        GameLuaObject::create("event_ship");
    if (base.getFlags().getInfo_isNewYear()) GameLuaObject::create("christmas_tree");
}

void createPlanetObjects(StarBase& base) {
    const bool own = base.getMode() == StarBase::modeOwn;
    if (own) announceAdditionalDrones(base);
    for (int32_t type = 0; type < kEndPlanetType; ++type) createBuildingsOfType(base, type);
    createGarbageAndDecorations(base);
    if (!own) return;
    // The star-port check: without mercenary buildings no star port waits for them.
    if (!base.hasMercenaryBuildings()) base.finishMercenariesCooldowns();
    createSeasonalObjects(base);
}

// The map side of the base's view, which the event handler forwards to. Objects the
// model adds during play get their twins here; a refused garbage heap or decoration is
// destroyed by the model itself.
class MapObjectView final : public gameAPI::StarBaseView {
public:
    bool hasScriptObject() const override { return false; }
    void call(const gameAPI::ScriptCallback&, std::initializer_list<ScriptArg>) override {}
    void createBuildingObject(Building& building) override { game::createBuildingObject(&building); }
    bool createGarbageObject(Garbage& garbage) override { return makeGarbageTwin(garbage); }
    bool createDecorationObject(Decoration& decoration) override { return makeDecorationTwin(decoration); }
};

}  // namespace

const char* buildingClassName(int type) {
    if (!QUV_CHECK_AS(type >= 0 && type < Building::numBuildingTypes, "type < numBuildingTypes")) return "";
    return Building::getTypeName(type);
}

const char* garbageClassName(int type) { return Garbage::getTypeNameChecked(type); }

const char* decorationClassName(int type) { return Decoration::getTypeNameChecked(type); }

void createStarBaseObjects(StarBase* base) {
    if (!QUV_CHECK_AS(base, "gStarBase")) return;
    if (getHooks().attachEventHandler) getHooks().attachEventHandler(*base, mapObjectView());
    if (base->getState() == StarBase::stateSpace) {
        for (int32_t type = kFirstSpaceType; type < Building::numBuildingTypes; ++type)
            createBuildingsOfType(*base, type);
    } else {
        createPlanetObjects(*base);
    }
    if (getHooks().markActivity) getHooks().markActivity();
}

bool createBuildingObject(Building* building) {
    if (!QUV_CHECK_AS(building, "building")) return false;
    if (makeBuildingTwin(*building)) return true;
    gameAPI::BaseContext* base = building->getStarBase() ? building->getStarBase() : scene::base();
    if (base) base->removeBuilding(building);
    else delete building;
    return false;
}

bool createGarbageObject(Garbage* garbage) {
    if (!QUV_CHECK_AS(garbage, "index >= 0 && index < (int)mGarbages.size()")) return false;
    if (makeGarbageTwin(*garbage)) return true;
    delete garbage;
    return false;
}

bool createDecorationObject(Decoration* decoration) {
    if (!QUV_CHECK_AS(decoration, "(uint)index < mDecorations.size()")) return false;
    if (makeDecorationTwin(*decoration)) return true;
    delete decoration;
    return false;
}

gameAPI::StarBaseView& mapObjectView() {
    static MapObjectView view;
    return view;
}

}  // namespace game
