#include "sources/gameAPI/protocol/migration/coupons.h"

#include <algorithm>
#include <climits>

#include "core/event.h"
#include "core/plist/plist.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/protocol/migration/account_migration.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI::coupons {

namespace {

GSRequest* gCouponRequest = GS_HANDLE_INVALID;

const char* errorName(int32_t code) {
    switch (code) {
        case 30001: return "wrong_key";
        case 30002: return "key_not_found";
        case 30003: return "coupon_already_applied";
        default: return "";
    }
}

}  // namespace

bool useKey(const char* code) {
    if (!code || !*code) {
        QUV_LOG_ERROR("Coupon key is invalid!\n");
        return false;
    }
    if (gCouponRequest != GS_HANDLE_INVALID) {
        QUV_LOG_ERROR("Get coupon request is in progress yet!\n");
        return false;
    }
    if (!accMigration::ownBase()) return false;
    QUV_LOG_INFO("Try to use key '%s'\n", code);
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "coupon_code", code);
    protocol::sendActions(true);
    gCouponRequest =
        GSProtocol::makeRequestImpl("proto_gs_api/star_base/owner/apply_coupon", params, protocol::getGameAPIQueue());
    if (gCouponRequest == GS_HANDLE_INVALID) return false;
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &onEvent, false);
    return true;
}

void onEvent(uint8_t event, void* data) {
    if (event != EVENT_GS_REQUEST_FINISHED || !data) return;
    const GSResponseInfo& info = *static_cast<const GSResponseInfo*>(data);
    if (gCouponRequest == GS_HANDLE_INVALID || info.request != gCouponRequest) return;
    gCouponRequest = GS_HANDLE_INVALID;
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &onEvent);
    int32_t crystals = 0;
    const char* error = "";
    if (info.status != sCompleted) error = errorName(info.errorCode);
    else crystals = plist::Elem(info.info).get("reward_crystals").getInt(0);
    StarBase* base = accMigration::ownBase();
    if (!base) return;
    // The count is an int32: a reward past what it can still hold would wrap it.
    const int32_t room = INT32_MAX - std::max(base->getCrystals(), 0);
    if (crystals < 0 || crystals > room) {
        QUV_LOG_ERROR("Coupon reward of %d crystals refused: the count can take %d more\n", crystals, room);
        crystals = 0;
    }
    if (crystals > 0) base->addCrystals(crystals, "coupon");
    base->callScript("onCouponApplyResult", {ScriptArg::i(crystals), ScriptArg::t(error)});
}

}  // namespace gameAPI::coupons
