// Script globals of the battle map grid, the one-step mover, the battle camera and the
// battle input (Path and the path-finder globals are path_exports.cpp's).

#include "sources/gameplay/script/battle_exports.h"

#include "lua/luaBind.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/input/input_manager.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/map/map_background.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/map/pathfinder_mover.h"
#include "sources/gameplay/map/space_spawn_zone.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);

namespace {

// ---- map ----

glm::vec2 getCellSizes() { return {map::kCellX, map::kCellY}; }
glm::vec2 getMapSize() { return {float(map::kGridWidth), float(map::kGridHeight)}; }
bool checkEstablishHereVec2(glm::vec2 corner, glm::vec2 size) { return map::checkEstablishHere(corner, size); }
bool checkEstablishHere(glm::vec2 corner, int size) {
    return map::checkEstablishHere(corner, glm::vec2(float(size), float(size)));
}
bool checkEstablishPlatformHere(glm::vec2 corner, int size) {
    return map::checkEstablishPlatformHere(corner, size, true);
}
void fillCellsWithObject(glm::vec2 corner, int size, GameLuaObject* object) {
    map::fillCellsWithObject(corner, size, object);
}
void releaseCellsWithObject(glm::vec2 corner, int size) { map::releaseCellsWithObject(corner, size); }
GameLuaObject* getObjectAt(glm::vec2 cell) { return map::getObjectAt(cell); }
void fillCellsWithSpacePlatform(glm::vec2 corner, int size, GameLuaObject* platform) {
    map::fillCellsWithSpacePlatform(corner, size, platform);
}
void releaseCellsWithSpacePlatform(glm::vec2 corner, int size) { map::releaseCellsWithSpacePlatform(corner, size); }
void fillCellsWithWeight(glm::vec2 corner, int size, int weight, GameLuaObject* object) {
    map::fillCellsWithWeight(corner, size, weight, object);
}
void fillCellsWithObjectType(glm::vec2 corner, int size, int type) { map::fillCellsWithObjectType(corner, size, type); }
void releaseCellsWithWeight(glm::vec2 corner, int size) { map::releaseCellsWithWeight(corner, size); }
bool isBaseCell(glm::vec2 cell, int capacity) { return map::isBaseCell(cell, capacity); }
GameLuaObject* getSpacePlatformAt(glm::vec2 cell) {
    // Whole cells toward zero; anything off the grid stays off it (and is asserted there).
    const auto number = [](float v) { return v > -1.f && v < float(map::kGridWidth) ? static_cast<int32_t>(v) : -1; };
    return pathfinder::getSpacePlatformAt(number(cell.x), number(cell.y));
}

// ---- one-step mover ----

void oneStepMoverAdd(GameLuaObject* object) { one_step_mover::add(object); }

// ---- camera ----

void cameraSetPos(float x, float y, int action) { camerakrv::setPos(x, y, action); }
void cameraSetScale(float scale, glm::vec2 centre, int action) { camerakrv::setTargetScale(scale, centre, action); }

// ---- input ----

void selectObject(GameLuaObject* object) { input_manager::selectObject(object); }
void unselectObject() { input_manager::selectObject(nullptr); }

constexpr lua::Constant kCameraActions[] = {
    {"aAnimate", camerakrv::aAnimate},
    {"aForce", camerakrv::aForce},
    {"numActions", camerakrv::numActions},
};

}  // namespace

void registerBattleExports() {
    // A destroyed map object leaves the input's selection from the start.
    input_manager::init();
    lua::addFunction<"cellToPos", &map::cellToPos>();
    lua::addFunction<"posToCell", &map::posToCell>();
    lua::addFunction<"scaleCellToMap", &map::scaleCellToMap>();
    lua::addFunction<"getCellSizes", &getCellSizes>();
    lua::addFunction<"getMapSize", &getMapSize>();
    lua::addFunction<"checkEstablishHereVec2", &checkEstablishHereVec2>();
    lua::addFunction<"checkEstablishHere", &checkEstablishHere>();
    lua::addFunction<"checkEstablishPlatformHere", &checkEstablishPlatformHere>();
    lua::addFunction<"fillCellsWithObject", &fillCellsWithObject>();
    lua::addFunction<"releaseCellsWithObject", &releaseCellsWithObject>();
    lua::addFunction<"map_getObjectAt", &getObjectAt>();
    lua::addFunction<"isCellOutOfSpace", &map::isCellOutOfSpace>();
    lua::addFunction<"fillCellsWithSpacePlatform", &fillCellsWithSpacePlatform>();
    lua::addFunction<"releaseCellsWithSpacePlatform", &releaseCellsWithSpacePlatform>();
    lua::addFunction<"fillCellsWithWeight", &fillCellsWithWeight>();
    lua::addFunction<"fillCellsWithObjectType", &fillCellsWithObjectType>();
    lua::addFunction<"releaseCellsWithWeight", &releaseCellsWithWeight>();
    lua::addFunction<"map_getSpacePlatformAt", &getSpacePlatformAt>();
    lua::addFunction<"isBaseCell", &isBaseCell>();
    lua::addFunction<"map_getUnitLastJorneyDestination", &map::getUnitLastJorneyDestination>();
    lua::addFunction<"space_spawn_zone_setIsSpawnZoneAppeared", &space_spawn_zone::setIsSpawnZoneAppeared>();
    lua::addFunction<"starbase_border_recreate", &base_border::scriptRecreate>();
    lua::addFunction<"starbase_border_show", &base_border::scriptShow>();
    lua::addFunction<"starbase_border_hide", &base_border::scriptHide>();
    lua::addFunction<"starbase_border_dev_setAlwaysVisible", &base_border::scriptSetAlwaysVisible>();
    lua::addFunction<"starbase_border_setup", &base_border::scriptSetup>();

    lua::addFunction<"oneStepMover_add", &oneStepMoverAdd>();
    lua::addFunction<"oneStepMover_establish", &one_step_mover::establish>();
    lua::addFunction<"oneStepMover_clear", &one_step_mover::clear>();

    lua::addConstants<"camerakrv", kCameraActions>();
    lua::addFunction<"camera_setPos", &cameraSetPos>();
    lua::addFunction<"camera_getPos", &camerakrv::getPos>();
    lua::addFunction<"camera_convertScreenToWorld", &camerakrv::screenToWorld>();
    lua::addFunction<"camera_convertWorldToScreen", &camerakrv::worldToScreen>();
    lua::addFunction<"camera_setScale", &cameraSetScale>();
    lua::addFunction<"camera_setScaleAndCenter", &camerakrv::setTargetScaleAndCenter>();
    lua::addFunction<"camera_getScale", &camerakrv::getScale>();
    lua::addFunction<"camera_getScalePrc", &camerakrv::getScalePrc>();
    lua::addFunction<"camera_getMaxScale", &camerakrv::getMaxScale>();
    lua::addFunction<"camera_setScaleSlow", &camerakrv::setSlow>();
    lua::addFunction<"camera_enableFollowingArmy", &camerakrv::setFollowingArmy>();
    lua::addFunction<"camera_setFreeze", &camerakrv::setFrozen>();

    lua::addFunction<"map_createSprites", &map::createSprites>();
    lua::addFunction<"map_destroySprites", &map::destroySprites>();

    lua::addFunction<"input_getSelectedObject", &input_manager::getSelectedObject>();
    lua::addFunction<"input_selectObject", &selectObject>();
    lua::addFunction<"input_unselectObject", &unselectObject>();
    registerDefenseExports();
}
