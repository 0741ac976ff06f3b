#include "sources/gameplay/map/GameLuaObject.h"

#include "core/quv_log.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

namespace {
gameplay::ScriptNumberCall gScriptNumberCall = nullptr;
}  // namespace

GameLuaObject::~GameLuaObject() {
    delete mLogic;
    mLogic = nullptr;
}

void GameLuaObject::setUpdateLogic(UpdateLogic* logic) {
    if (logic == mLogic) return;
    delete mLogic;
    mLogic = logic;
    if (mLogic) mLogic->setScriptRef(mScriptRef);
}

void GameLuaObject::setScriptRef(int32_t ref) {
    mScriptRef = ref;
    if (mLogic) mLogic->setScriptRef(ref);
}

namespace gameplay {
void setScriptNumberCall(ScriptNumberCall call) { gScriptNumberCall = call; }
}  // namespace gameplay

float callLuaObjFunc(int32_t scriptRef, const char* method) {
    if (!gScriptNumberCall) {
        quv_log(elError, __FILE__, "callLuaObjFunc", __LINE__, "callLuaObjFunc error: %s\n", "no script layer");
        return 0.f;
    }
    return gScriptNumberCall(scriptRef, method);
}
