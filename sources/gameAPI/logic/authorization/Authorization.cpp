#include "sources/gameAPI/logic/authorization/Authorization.h"

#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/Unlocks.h"

namespace gameAPI {

namespace {
bool hasService(const Authorization& a) { return QUV_CHECK_AS(a.isValid(), "isValid()"); }
}  // namespace

void Authorization::load(const game_logic::profile_data::AuthorizationSpecialOffer& record) {
    mOfferUsed = record.used();
    mOfferEndTime = record.end_time();
    mOfferDuration = record.duration();
}

bool Authorization::login(bool) {
    if (hasService(*this)) mLoginRequested = true;
    return false;
}

bool Authorization::logout() const {
    hasService(*this);
    return false;
}

bool Authorization::isLoggedIn() const {
    hasService(*this);
    return false;
}

bool Authorization::applyOffer() const {
    if (!mOfferUsed) hasService(*this);
    return false;
}

bool Authorization::isOfferAvailable() const {
    if (!hasService(*this) || mOfferUsed) return false;
    return Unlocks::getCurrentUnlocks(mStarBase).getState(Unlocks::tHeroes) == Unlocks::sOpened;
}

bool Authorization::isOfferExpired() const {
    if (!hasService(*this)) return true;
    return mOfferEndTime > 0 && mOfferEndTime < clock().getServerTimeCurrent();
}

bool Authorization::isOfferUsed() const { return hasService(*this) ? mOfferUsed : true; }

int64_t Authorization::getOfferRemainTime() const {
    if (!hasService(*this)) return 1;
    if (mOfferEndTime <= 0) return mOfferDuration;
    // An ended offer has no time left (not the wrapped difference).
    const int64_t left = mOfferEndTime - clock().getServerTimeCurrent();
    return left > 0 ? left : 0;
}

void Authorization::seeOffer() {
    if (mOfferEndTime == 0) mOfferEndTime = clock().getServerTimeCurrent() + mOfferDuration;
    actions::own("see_authorization_special_offer");
}

}  // namespace gameAPI
