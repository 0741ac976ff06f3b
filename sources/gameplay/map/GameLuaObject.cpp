#include "sources/gameplay/map/GameLuaObject.h"

#include <cmath>
#include <cstring>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

namespace {
gameplay::ScriptNumberCall gScriptNumberCall = nullptr;
gameplay::ObjectDestroyedHook gObjectDestroyedHook = nullptr;
}  // namespace

// One made in a battle runs from the first step its objects have not taken yet.
GameLuaObject::GameLuaObject() : mBattleSteps(battle::objectStepCount()) {}

GameLuaObject::~GameLuaObject() {
    if (gObjectDestroyedHook) gObjectDestroyedHook(this);
    if (mScriptRef != -1) gameplay::callLuaObjProc(mScriptRef, "destroy");
    delete mLogic;
    mLogic = nullptr;
    // After "destroy", which may still set it as a listener.
    delete mSpriteListener;
    mSpriteListener = nullptr;
    if (mScriptRef != -1) gameplay::releaseScriptRef(mScriptRef);
    mScriptRef = -1;
    QUV_ASSERT(_numRegs == 0);
    // A leftover registration would call a deleted listener.
    if (_numRegs != 0)
        for (int id = 0; id < 256 && _numRegs > 0; ++id)
            EventManager::instance()->unregisterListener(static_cast<uint8_t>(id), this);
    if (VaryManager* vm = getVaryManager()) vm->removeVary(this);
}

GameLuaObject* GameLuaObject::create(const char* className) {
    GameLuaObject* object = new GameLuaObject();
    const int32_t ref = gameplay::createScriptObject(className, object);
    if (ref == -1) {
        QUV_LOG_ERROR("%s: no script object for class %s\n", "LuaCreateGameObject", className ? className : "nil");
        delete object;
        return nullptr;
    }
    object->setScriptRef(ref);
    const bool res = gDefaultManager && gDefaultManager->addToQueue(object, GAME_LUA_OBJECTS_VARY_QUEUE);
    if (!res) {
        QUV_ASSERT(res);
        delete object;
        return nullptr;
    }
    return object;
}

bool GameLuaObject::setupLuaMapObject(const char* className, const glm::vec2& position) {
    const char* name = className ? className : "";
    const int32_t size = mPosition.size;
    bool accepted;
    if (std::strcmp(name, "space_platform") == 0) {
        const bool started = scene::isStarted();
        accepted = map::checkEstablishPlatformHere(position, size, started);
    } else {
        accepted = map::checkEstablishHere(position, glm::vec2(float(size), float(size)));
    }
    if (accepted) {
        gameplay::callLuaObjProc(mScriptRef, "setupWithAPI");
        gameplay::callLuaObjProc(mScriptRef, "establishHere");
        return true;
    }
    QUV_LOG_ERROR("%s cannot establish (%0.f:%0.f, %d)\n", name, double(position.x), double(position.y), size);
    if (VaryManager* vm = getVaryManager()) vm->removeVary(this);
    delete this;
    return false;
}

bool GameLuaObject::isSpacePlatform() const {
    if (!mLogic || mLogic->getType() != UpdateLogic::LogicType::ltBuilding) return false;
    if (!gameplay::callLuaObjBool(mScriptRef, "isProxy")) return false;
    return gameplay::callLuaObjString(mScriptRef, "getType") == "space_platform";
}

bool GameLuaObject::update(float dt) {
    if (!mLogic) return true;
    // A step may remove the object itself (the script's removeSelf): nothing of it is
    // touched after that.
    const uint32_t slot = liveSlot(), generation = liveGeneration();
    auto step = [&](float d) { return mLogic->update(d) && live_object::isLive(slot, generation); };
    // In a battle the object runs the whole steps its clock has handed out, whatever the
    // frame: one that missed a pass catches up, a second pass runs nothing. One made before
    // the battle runs from its start; one left from an earlier battle from now.
    const int64_t battleSteps = battle::stepCount();
    if (battleSteps >= 0) {
        if (mBattleSteps < 0) mBattleSteps = 0;
        if (mBattleSteps > battleSteps) mBattleSteps = battleSteps;
        while (mBattleSteps < battleSteps) {
            ++mBattleSteps;
            if (!mLogic) return true;
            if (!step(battle::kStep)) return false;
        }
        return true;
    }
    if (!(dt > kStep)) return step(dt);
    int32_t n = static_cast<int32_t>(dt / kStep);
    if (n > kMaxSteps) n = kMaxSteps;
    for (int32_t i = 0; i < n; ++i) {
        // A script may delete the logic during a step; the object then stays and rests.
        if (!mLogic) return true;
        if (!step(kStep)) return false;
    }
    if (!mLogic) return true;
    return step(dt - static_cast<float>(n) * kStep);
}

void GameLuaObject::onRemovedFromQueue() { delete this; }

void GameLuaObject::onEvent(uint8_t id, void*) {
    gameplay::callLuaObjProc(mScriptRef, "onEvent", gameAPI::ScriptArg::num(id));
}

glm::vec2 GameLuaObject::getCornerCell() const {
    const float h = float(mPosition.size - 1) * 0.5f;
    return {mPosition.x - h, mPosition.y - h};
}

void GameLuaObject::setUpdateLogic(UpdateLogic* logic) {
    if (logic == mLogic) return;
    delete mLogic;
    mLogic = logic;
    if (mLogic) mLogic->setScriptRef(mScriptRef);
}

void GameLuaObject::setSpriteListenerSide(SpriteListenerSide* side) {
    if (side == mSpriteListener) return;
    delete mSpriteListener;
    mSpriteListener = side;
}

void GameLuaObject::setScriptRef(int32_t ref) {
    mScriptRef = ref;
    if (mLogic) mLogic->setScriptRef(ref);
}

namespace gameplay {
void setScriptNumberCall(ScriptNumberCall call) { gScriptNumberCall = call; }
ScriptNumberCall scriptNumberCall() { return gScriptNumberCall; }
void setObjectDestroyedHook(ObjectDestroyedHook hook) { gObjectDestroyedHook = hook; }
}  // namespace gameplay

float callLuaObjFunc(int32_t scriptRef, const char* method) {
    if (!gScriptNumberCall) {
        quv_log(elError, __FILE__, "callLuaObjFunc", __LINE__, "callLuaObjFunc error: %s\n", "no script layer");
        return 0.f;
    }
    return gScriptNumberCall(scriptRef, method);
}
