// Binding file of SpaceAntimatterEnergyGenerator and SpaceAntimatterTitanGenerator: the
// space base's antimatter generators, mines that fill their store only while a paid
// concentration runs. One table bound for each class, so that each accepts only its
// own handles.

#include "sources/gameAPI/logic/buildings/special/SpaceConcentrateMine.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::SpaceConcentrateMine;

template <class C>
void describeGenerator(LuaMethodTable& t) {
    using M = SpaceConcentrateMine;
    lua_support::runs::addMiningMethods<C, &M::getConcentrationRPH>(t);
    t.add("canStartConcentratingProcess", lua::method<C, &M::canStartConcentratingProcess>);
    t.add("startConcentratingProcess", lua::method<C, &M::startConcentratingProcess>);
    t.add("isConcentrating", lua::method<C, &M::isConcentrating>);
    t.add("canFinishConcentrating", lua::method<C, &M::canFinishConcentrating>);
    t.add("getConcentrationRemainedTime", lua::method<C, &M::getConcentrationRemainedTime>);
    t.add("getNumCrystalsForFinishConcentrating", lua::method<C, &M::getNumCrystalsForFinishConcentrating>);
    t.add("finishConcentratingProcess", lua::method<C, &M::finishConcentratingProcess>);
    t.add("canConcentrateInstantly", lua::method<C, &M::canConcentrateInstantly>);
    t.add("getNumCrystalsForConcentrateInstantly", lua::method<C, &M::getNumCrystalsForConcentrateInstantly>);
    t.add("concentrateInstantly", lua::method<C, &M::concentrateInstantly>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::SpaceAntimatterEnergyGenerator, "SpaceAntimatterEnergyGenerator", void,
              describeGenerator<gameAPI::SpaceAntimatterEnergyGenerator>)
QUV_LUA_CLASS(gameAPI::SpaceAntimatterTitanGenerator, "SpaceAntimatterTitanGenerator", void,
              describeGenerator<gameAPI::SpaceAntimatterTitanGenerator>)
