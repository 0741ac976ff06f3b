#pragma once
// The star base's social sign-in record and the one-time offer tied to it. This
// platform has no sign-in service: the type stays "none", so the sign-in operations
// assert and answer their defaults, while the offer runs on the profile's record and
// the server clock: not started until first seen, then running for its duration.
// A record inside its star base that scripts hold by checked handle. Main thread only.

#include <cstdint>

#include "core/enum_list.h"
#include "core/live_object.h"

namespace game_logic::profile_data {
class AuthorizationSpecialOffer;
}

namespace gameAPI {

class BaseContext;

class Authorization : public LiveObject {
public:
    // The sign-in services as the scripts number and name them (table "Authorization").
#define QUV_SIGN_IN_SERVICES(X) X(tFacebook, FACEBOOK, 0) X(tGooglePlay, GOOGLE_PLAY, 1) X(tGameCenter, GAME_CENTER, 2)
    enum Type : int32_t { QUV_SIGN_IN_SERVICES(QUV_RENAMED_ENUMERATOR) tNone = 3 };

    // `starBase`: the base whose unlocks decide the offer (none: never available).
    // Only a platform with a sign-in service gives a type other than tNone.
    explicit Authorization(BaseContext* starBase, int32_t type = tNone) : mStarBase(starBase), mType(type) {}

    // The used flag, the end time and the duration of the own base's offer.
    void load(const game_logic::profile_data::AuthorizationSpecialOffer& record);

    bool isValid() const { return mType != tNone; }
    int32_t getType() const { return mType; }
    bool isLoginRequested() const { return mLoginRequested; }

    // The sign-in operations: false without a service (asserted), false with one.
    bool login(bool);
    bool logout() const;
    bool isLoggedIn() const;
    bool applyOffer() const;

    // Not used and the base's HEROES unlock opened.
    bool isOfferAvailable() const;
    // Without a service each answers as an offer that cannot be taken (asserted).
    bool isOfferExpired() const;
    bool isOfferUsed() const;
    // The duration until first seen; then the seconds left, 0 once it ended.
    int64_t getOfferRemainTime() const;
    // Starts the offer at its first sight; each sight is reported.
    void seeOffer();
    int64_t getOfferEndTime() const { return mOfferEndTime; }

private:
    BaseContext* mStarBase;
    int32_t mType;
    bool mOfferUsed = false;
    uint32_t mOfferDuration = 0;
    int64_t mOfferEndTime = 0;
    bool mLoginRequested = false;
};

}  // namespace gameAPI
