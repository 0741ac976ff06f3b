#include "sources/gameAPI/logic/player/PlayerReward.h"

#include <algorithm>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"

namespace gameAPI {

void PlayerReward::clear() {
    mId = -1;
    mClaimed = false;
    mItems.clear();
}

bool PlayerReward::load(const game_logic::rewards::PlayerReward& info, StarBase* starBase) {
    (void)starBase;  // the items are read as sent; the base is needed only to claim them
    clear();
    mId = static_cast<int32_t>(info.id());
    mClaimed = info.is_claimed();
    for (const auto& wire : info.items()) {
        Item item;
        item.type = static_cast<int32_t>(wire.type());
        item.count = static_cast<int32_t>(wire.count());
        if (wire.has_module()) {
            item.hasModule = true;
            item.moduleType = static_cast<int32_t>(wire.module().type()) - 1;
            item.moduleTier = static_cast<int32_t>(wire.module().tier()) - 1;
            item.moduleLevel = static_cast<int32_t>(wire.module().level());
        }
        if (item.type == itMiniBoost && wire.has_mini_boost_type()) {
            const MiniBoosts::Key key = MiniBoosts::keyOfType(static_cast<int32_t>(wire.mini_boost_type()));
            item.miniBoostType = key.paramType;
            item.miniBoostTarget = key.subType;
        }
        if (wire.has_resource_ws_type()) item.resourceWSType = static_cast<int32_t>(wire.resource_ws_type()) - 1;
        if (wire.has_is_absolute()) item.isAbsolute = wire.is_absolute();
        mItems.push_back(item);
    }
    return true;
}

void PlayerReward::apply(StarBase* starBase) {
    if (mClaimed) {
        QUV_LOG_INFO("applyReward(index = %d) ERROR already claimed.\n", mId);
        return;
    }
    if (!QUV_CHECK(starBase)) return;
    QUV_LOG_INFO("applyReward(index = %d) claimed.\n", mId);
    actions::own("claim_reward", {protocol::Param("reward_id", mId)});
    mClaimed = true;
    for (const Item& item : mItems) {
        if (item.count <= 0) continue;
        switch (item.type) {
            case itAntimatter:
                starBase->addAntimatter(item.count);
                break;
            case itCrystals:
                starBase->addCrystals(item.count, "reward");
                break;
            case itTitan:
            case itEnergy: {
                const int32_t type = item.type == itTitan ? resources::rtTitan : resources::rtEnergy;
                const int64_t amount =
                    item.isAbsolute
                        ? item.count
                        : static_cast<int64_t>(starBase->getPlayerInfo().getResourceMax(type)) * item.count / 100;
                starBase->addResource(type, static_cast<int32_t>(std::min<int64_t>(amount, INT32_MAX)), false);
                break;
            }
            case itResourceWithoutStorage:
                if (item.resourceWSType >= 0 && item.resourceWSType < kNoResourceWS)
                    starBase->addResourceWithoutStorage(item.resourceWSType, static_cast<uint32_t>(item.count));
                break;
            default:
                break;  // held by the server; the next profile shows it
        }
    }
}

}  // namespace gameAPI
