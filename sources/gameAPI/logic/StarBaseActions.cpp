// Player actions on the own base that change nothing of the model (or one time stamp)
// and only tell the server what the player did.
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/actions.h"

namespace gameAPI {

void StarBase::ignorePlayerInChat(const char* playerId) {
    actions::own("chat_ignore_user", {actions::Param("player_id", playerId)});
}

void StarBase::blamePlayerInChat(const char* playerId) {
    actions::own("chat_blame_user", {actions::Param("player_id", playerId)});
}

void StarBase::rateOnPopupCloseWithoutAction() { actions::own("close_rate_window"); }

void StarBase::hudAnalytics(const char* eventType, const char* labelType) {
    actions::own("ui_action", {actions::Param("event_type", eventType), actions::Param("label_type", labelType)});
}

void StarBase::setPlayerSeeHeroesUnlockWindow() {
    if (mEndHeroesDiscountTimestamp == 0)
        mEndHeroesDiscountTimestamp =
            static_cast<int32_t>(mHeroesDiscountDuration + clock().getServerTimeCurrent());
    actions::own("player_see_heroes_unlock_window");
}

void StarBase::setPlayerSeeTemporaryDroneWindow() { actions::own("player_see_temporary_drone_window"); }

void StarBase::setPlayerSeeDiscountV2() { actions::own("player_see_discount_v2"); }

void StarBase::callLuaProc(const char* procedure, int32_t a, uint32_t b) { mView->callProcedure(procedure, a, b); }

}  // namespace gameAPI
