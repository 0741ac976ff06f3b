#include "sources/gameAPI/logic/garbage/Garbage.h"

#include <cmath>
#include <cstring>

#include "core/prerequisites.h"
#include "garbage.pb.h"
#include "phantom_objects.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

struct TypeInfo {
    const char* name;
    int32_t sprites;
};

constexpr TypeInfo kTypes[Garbage::numGarbageTypes] = {
    {"asteroid1", 2},       {"asteroid2", 2},       {"satellite1", 1},      {"satellite2", 2},
    {"satellite3", 4},      {"ship1", 1},           {"ship2", 1},           {"ship3", 2},
    {"titan_wagon", 1},     {"radio_module", 1},    {"old_turret", 1},      {"old_plasma", 1},
    {"old_tesla", 1},       {"old_generator", 1},   {"forest_little_1", 1}, {"forest_little_2", 1},
    {"forest_little_3", 1}, {"forest_big_1", 1},    {"forest_big_2", 1},    {"forest_big_3", 1},
    {"phantom_army", 1},    {"phantom_rocket", 1},  {"phantom_titan", 1},   {"phantom_energy", 1},
    {"phantom_hero_pad", 1}, {"phantom_dron_pod", 1},
};

plist::Elem typeInfo(int32_t type) { return cfg::get(cfg::docGarbage).get(Garbage::getTypeName(type)); }

actions::Param uidParam(int32_t uid) { return actions::Param("objUID", uid); }

}  // namespace

const char* Garbage::getTypeName(int32_t type) {
    return type >= 0 && type < numGarbageTypes ? kTypes[type].name : "";
}

const char* Garbage::getTypeNameChecked(int32_t type) {
    if (!QUV_CHECK_AS(type >= 0 && type < numGarbageTypes, "type < numGarbageTypes")) return "";
    return kTypes[type].name;
}

int32_t Garbage::getTypeByName(const char* name) {
    if (name)
        for (int32_t type = 0; type < numGarbageTypes; ++type)
            if (strcmp(name, kTypes[type].name) == 0) return type;
    QUV_ASSERT(!"Unknown garbage type name!");
    return numGarbageTypes;
}

int32_t Garbage::getNumSprites(int32_t type) { return type >= 0 && type < numGarbageTypes ? kTypes[type].sprites : 1; }

Garbage::Garbage(int32_t uid, BaseContext* starBase, int32_t type) : BaseObjectUID(uid, starBase), mType(type) {
    if (!QUV_CHECK(type < numGarbageTypes)) mType = numGarbageTypes - 1;
    if (!starBase) return;
    auto& list = starBase->garbageList();
    Garbage* garbage = this;
    if (!(garbage && list.indexOf(garbage) < 0 && list.canAdd()))
        QUV_ASSERT_AT(__FILE__, __LINE__, "garbage && mGarbages.find(garbage) < 0 && mGarbages.canAdd()");
    else
        list.add(garbage);
}

Garbage::~Garbage() {
    delete mRemoveProcess;
    mRemoveProcess = nullptr;
    if (!mStarBase) return;
    auto& list = mStarBase->garbageList();
    const int index = list.indexOf(this);
    if (QUV_CHECK(index >= 0)) list.removeAt(static_cast<unsigned>(index));
}

bool Garbage::hasDrone() const {
    return mRemoveProcess && !mRemoveProcess->isFinished() && mRemoveProcess->hasDron();
}

int32_t Garbage::droneUID() const {
    return mRemoveProcess && !mRemoveProcess->isFinished() ? mRemoveProcess->getDronUID() : -1;
}

Garbage* Garbage::create(int32_t type, BaseContext* starBase, const vec2& position) {
    if (!QUV_CHECK(starBase)) return nullptr;
    if (type < 0 || !QUV_CHECK(type < numGarbageTypes)) return nullptr;
    if (!QUV_CHECK_AS(starBase->garbageList().canAdd(), "mGarbages.canAdd()")) return nullptr;
    Garbage* garbage = new Garbage(0, starBase, type);
    garbage->mPosition = position;
    if (!starBase->getView().createGarbageObject(*garbage)) {
        delete garbage;
        return nullptr;
    }
    return garbage;
}

Garbage* Garbage::load(const game_logic::garbage::Garbage& info, BaseContext* starBase) {
    const int32_t garbageType = static_cast<int32_t>(info.type()) - 1;
    if (!QUV_CHECK(starBase)) return nullptr;
    if (!QUV_CHECK(garbageType >= 0 && garbageType < numGarbageTypes)) return nullptr;
    Garbage* garbage = new Garbage(static_cast<int32_t>(info.uid()), starBase, garbageType);
    garbage->mCrystals = static_cast<int32_t>(info.crystals());
    garbage->mFallen = info.fallen() || starBase->getMode() != BaseContext::modeOwn;
    const int32_t sprites = getNumSprites(garbageType);
    uint32_t sprite = info.sprite();
    if (sprite > static_cast<uint32_t>(sprites)) sprite %= static_cast<uint32_t>(sprites);
    if (sprite == 0) sprite = 1;
    uint32_t decal = info.decal();
    if (decal > 5) decal %= 5;
    if (decal == 0) decal = 1;
    garbage->mSprite = static_cast<int32_t>(sprite);
    garbage->mDecal = static_cast<int32_t>(decal);
    garbage->mPosition = {static_cast<float>(info.position().x()) + 2.0f,
                          static_cast<float>(info.position().y()) + 2.0f};
    if (starBase->getMode() == BaseContext::modeOwn && info.has_remove_process()) {
        Process* process = Process::create(Process::RemoveGarbage, starBase, garbage);
        if (process) {
            process->loadData(info.remove_process().process());
            garbage->mRemoveProcess = static_cast<RemoveGarbageProcess*>(process);
        }
    }
    return garbage;
}

Garbage* Garbage::loadPhantom(const game_logic::phantom_objects::PhantomObject& info, BaseContext* starBase) {
    int32_t type;
    switch (info.type()) {
        case 1: type = gtPhantomTitan; break;
        case 2: type = gtPhantomEnergy; break;
        case 3: type = gtPhantomRocket; break;
        case 4: type = gtPhantomArmy; break;
        case 5: type = gtPhantomHeroPad; break;
        case 6: type = gtPhantomDronPod; break;
        default: return nullptr;
    }
    Garbage* garbage = new Garbage(static_cast<int32_t>(info.uid()), starBase, type);
    garbage->mPosition = {static_cast<float>(info.position().x()) + 2.0f,
                          static_cast<float>(info.position().y()) + 2.0f};
    garbage->mSprite = 1;
    garbage->mDecal = 1;
    if (type == gtPhantomDronPod) garbage->mPhantomDroneUID = static_cast<int32_t>(info.drone_uid());
    return garbage;
}

int32_t Garbage::getRemoveTime() const { return cfg::getDuration(typeInfo(mType).get("remove_time")); }

int32_t Garbage::getResourceType() const {
    const char* name = typeInfo(mType).get("remove_cost_resource").getString("");
    if (strcmp(name, "titan") == 0) return resources::rtTitan;
    if (strcmp(name, "energy") == 0) return resources::rtEnergy;
    if (strcmp(name, "antimatter") == 0) return resources::rtAntimatter;
    return resources::numResourceTypes;
}

int32_t Garbage::getResourceCount() const { return typeInfo(mType).get("remove_cost").getInt(0); }

float Garbage::getRunningRemoveTime() const {
    if (!QUV_CHECK(mRemoveProcess)) return 0.0f;
    return static_cast<float>(getRemoveTime());
}

float Garbage::getRemoveRemainedTime() const {
    if (!QUV_CHECK(mRemoveProcess)) return 0.0f;
    return mRemoveProcess->getRemainedTime();
}

bool Garbage::isRemoving() const { return mRemoveProcess && !mRemoveProcess->isFinished(); }

bool Garbage::canRemove() const {
    if (isRemoving() || !mStarBase) return false;
    int32_t resourceType = getResourceType();
    int32_t stored = 0;
    if (QUV_CHECK(resourceType < resources::numResourceTypes)) stored = mStarBase->getResource(resourceType);
    if (stored < getResourceCount()) return false;
    return mStarBase->getCurrentDrones().getNumFreeDrones() > 0;
}

bool Garbage::startRemove() {
    const bool can = canRemove();
    if (!QUV_CHECK(can)) return false;
    Process* process = mStarBase->createProcess(Process::RemoveGarbage, this);
    mRemoveProcess = static_cast<RemoveGarbageProcess*>(process);
    if (!QUV_CHECK(mRemoveProcess)) return false;
    actions::own("garbage_remove_start", {uidParam(mUID)});
    mStarBase->addResource(getResourceType(), -getResourceCount(), false);
    return true;
}

bool Garbage::cancelRemove() {
    if (!QUV_CHECK(isRemoving())) return false;
    if (!mRemoveProcess->cancel()) return false;
    mRemoveProcess = nullptr;
    actions::own("garbage_remove_cancel", {uidParam(mUID)});
    const int32_t refund = getResourceCount() * cfg::getCancelResourceRestorePercent() / 100;
    if (refund > 0) mStarBase->addResource(getResourceType(), refund, false);
    return true;
}

bool Garbage::removeInstantly() {
    BaseContext* base = mStarBase;
    if (mType == gtPhantomDronPod && base) base->getCurrentDrones().scheduleRemoval(mPhantomDroneUID);
    actions::own(mType >= gtPhantomArmy ? "remove_phantom_object" : "garbage_remove_force", {uidParam(mUID)});
    if (base) base->callScript("onGarbageRemoved", {ScriptArg::i(mUID)});
    delete this;
    return true;
}

bool Garbage::setFallen() {
    if (mFallen) return false;
    mFallen = true;
    actions::own("garbage_mark_falled", {uidParam(mUID)});
    return true;
}

bool Garbage::dev_setPosition(const vec2& position) {
    int32_t x = 0, y = 0, oldX = 0, oldY = 0;
    if (!serverCell(position, x, y)) return false;
    if (serverCell(mPosition, oldX, oldY) && x == oldX && y == oldY) return false;
    if (!QUV_CHECK(getStarBase() && getStarBase()->isDeveloper())) return false;
    mPosition = position;
    actions::developer("garbage_set_position", {uidParam(mUID), actions::Param("x", x), actions::Param("y", y)});
    return true;
}

void Garbage::completeRemoval(RemoveGarbageProcess* removeGarbageProcess) {
    if (!QUV_CHECK(removeGarbageProcess && mRemoveProcess == removeGarbageProcess)) return;
    mRemoveProcess = nullptr;
    BaseContext* base = mStarBase;
    if (base) {
        if (mCrystals > 0) base->addCrystals(mCrystals, "garbage removed");
        base->callScript("onGarbageRemoved", {ScriptArg::i(mUID)});
        const int32_t removeTime = getRemoveTime();
        if (removeTime > 0) base->addExp(static_cast<int32_t>(std::sqrt(static_cast<double>(removeTime))));
    }
    delete this;
}

Process* Garbage::newOwnProcess(int32_t type, BaseContext* starBase) {
    return type == Process::RemoveGarbage ? new RemoveGarbageProcess(starBase, this) : nullptr;
}

RemoveGarbageProcess::RemoveGarbageProcess(BaseContext* starBase, BaseObjectUID* owner)
    : Process(starBase, owner, RemoveGarbage) {
    if (owner && owner->getObjectType() == otGarbage) mDuration = static_cast<Garbage*>(owner)->getRemoveTime();
}

float RemoveGarbageProcess::getRemainedTime() const {
    float left = static_cast<float>(mDuration - static_cast<int32_t>(mTime));
    if (left < 0) left = 0;
    if (left > static_cast<float>(mDuration)) left = static_cast<float>(mDuration);
    return left;
}

void RemoveGarbageProcess::complete() {
    if (mOwner && mOwner->getObjectType() == otGarbage) static_cast<Garbage*>(mOwner)->completeRemoval(this);
}

}  // namespace gameAPI
