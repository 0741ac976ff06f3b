#pragma once
// The script classes PlayerRewardItem and PlayerReward, and the registration of both;
// and the choose-one offer of rewards.
// Both are handed out by checked handle: a handle kept past its reward or item answers
// the field's default with a logged error.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/rewards/PlayerReward.h"
#include "sources/gameAPI/logic/rewards/PlayerRewardItem.h"
#include "sources/gameAPI/logic/rewards/RewardForChooseOffer.h"

QUV_LUA_DECLARE_CLASS(gameAPI::PlayerRewardItem);
QUV_LUA_DECLARE_CLASS(gameAPI::PlayerReward);
QUV_LUA_DECLARE_CLASS(gameAPI::RewardForChooseOffer);

namespace lua_support {

void addPlayerRewardClasses();

}  // namespace lua_support
