#pragma once
// The script classes PlayerRewardItem and PlayerReward, and the registration of both;
// and the choose-one offer of rewards.
// Both are handed out by checked handle: a handle kept past its reward or item answers
// the field's default with a logged error.

#include <cstdint>

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/rewards/PlayerReward.h"
#include "sources/gameAPI/logic/rewards/PlayerRewardItem.h"
#include "sources/gameAPI/logic/rewards/RewardForChooseOffer.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"

QUV_LUA_DECLARE_CLASS(gameAPI::PlayerRewardItem);
QUV_LUA_DECLARE_CLASS(gameAPI::PlayerReward);
QUV_LUA_DECLARE_CLASS(gameAPI::RewardForChooseOffer);

namespace lua_support {

void addPlayerRewardClasses();

// The logo of a corporation of the reward's corporation massacre, tied to that record:
// a handle kept past a reload or the reward reads as an empty logo. No record: null.
PlayerRewardLogo corpMassacreLogo(const gameAPI::PlayerReward& reward, int32_t index);

}  // namespace lua_support
