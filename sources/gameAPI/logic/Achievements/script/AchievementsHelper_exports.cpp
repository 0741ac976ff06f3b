// Binding file of AchievementsHelper: the current base's achievements and the stars of the
// "achievements" document; the scripts call it on its class table with an achievement's
// index or a name and a star. Without a current base each method asserts and gives its
// zero.

#include "sources/gameAPI/logic/Achievements/Achievements.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace lua_support {
struct AchievementsHelper {};
}  // namespace lua_support

namespace {

using gameAPI::Achievements;
using lua_support::AchievementsHelper;

template <auto F>
inline constexpr lua::Method onAchievements =
    lua::method<AchievementsHelper, lua::onFound<&lua_support::basePart<&gameAPI::StarBase::getProgress, &gameAPI::PlayerProgress::getAchievements>, F>>;

// A name is "" without a base too, as for a bad index.
constexpr char kNoName[] = "";
template <auto F>
inline constexpr lua::Method textOnAchievements =
    lua::method<AchievementsHelper, lua::onFound<&lua_support::basePart<&gameAPI::StarBase::getProgress, &gameAPI::PlayerProgress::getAchievements>, F, kNoName>>;

void describeAchievementsHelper(LuaMethodTable& t) {
    t.add("getNum", onAchievements<&Achievements::getNum>);
    t.add("getName", textOnAchievements<&Achievements::getName>);
    t.add("getNumStars", onAchievements<&Achievements::getNumStars>);
    t.add("getProgress", onAchievements<&Achievements::getProgress>);
    t.add("getCompletePercent", onAchievements<&Achievements::getCompletePercent>);
    t.add("canClaimReward", onAchievements<&Achievements::canClaimReward>);
    t.add("claimReward", onAchievements<&Achievements::claimReward>);
    t.add("getInfo_target", onAchievements<&Achievements::getInfo_target>);
    t.add("getInfo_exp", onAchievements<&Achievements::getInfo_exp>);
    t.add("getInfo_crystals", onAchievements<&Achievements::getInfo_crystals>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::AchievementsHelper, "AchievementsHelper", void, describeAchievementsHelper)

void lua_support::addAchievementsHelperClass() { lua::addClass<AchievementsHelper>(); }
