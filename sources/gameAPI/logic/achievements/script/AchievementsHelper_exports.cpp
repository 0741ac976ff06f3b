// Binding file of AchievementsHelper: the current base's achievements and the stars of the "achievements" document.

#include "sources/gameAPI/logic/achievements/Achievements.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace lua_support {
struct AchievementsHelper {};
template <>
inline constexpr auto helperPart<AchievementsHelper> = &basePart<&gameAPI::BaseContext::getAchievements>;
}  // namespace lua_support

namespace {

using gameAPI::Achievements;

// A name is "" without a base too, as for a bad index.
constexpr char kNoName[] = "";

void describeAchievementsHelper(LuaMethodTable& t) {
    using lua_support::onCurrent;
    using H = lua_support::AchievementsHelper;
    t.add("getNum", onCurrent<H, &Achievements::getNum>);
    t.add("getName", onCurrent<H, &Achievements::getName, kNoName>);
    t.add("getNumStars", onCurrent<H, &Achievements::getNumStars>);
    t.add("getProgress", onCurrent<H, &Achievements::getProgress>);
    t.add("getCompletePercent", onCurrent<H, &Achievements::getCompletePercent>);
    t.add("canClaimReward", onCurrent<H, &Achievements::canClaimReward>);
    t.add("claimReward", onCurrent<H, &Achievements::claimReward>);
    t.add("getInfo_target", onCurrent<H, &Achievements::getInfo_target>);
    t.add("getInfo_exp", onCurrent<H, &Achievements::getInfo_exp>);
    t.add("getInfo_crystals", onCurrent<H, &Achievements::getInfo_crystals>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::AchievementsHelper, "AchievementsHelper", void, describeAchievementsHelper)
