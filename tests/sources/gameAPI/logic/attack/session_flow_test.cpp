// The attack session's flow: the states from the attack-mode data to the finish answer,
// the events that drive and report them, the timer, the finish request's values, and
// the replay and defense roads that make no request.

#include <gtest/gtest.h>

#include "network/GSProtocol/GSProtocol.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "tools/tools.h"
#include "tests/sources/gameAPI/logic/attack/session_fixture.h"

namespace starbase_test {
namespace {

using gameAPI::AttackInfo;
constexpr int32_t kMarineType = 0;

TEST_F(SessionTest, AttackRunsFromPreviewToTheFinishAnswer) {
    EventCounter events({EVENT_ATTACK_STATUS_CHANGED, EVENT_SERVER_ERROR});
    AttackData data = attackData();
    addStarPort(data, 77, 10);
    data.set_query_session("q-1");
    data.set_can_search_other(true);
    loadAttack(data);
    EXPECT_EQ(session().getStatus(), AttackInfo::sInited);
    EXPECT_STREQ(session().getQuerySession(), "q-1");
    EXPECT_TRUE(session().canSearchOther());
    EXPECT_EQ(session().getHQLevel(), 4);

    ASSERT_TRUE(session().startPreview());
    EXPECT_EQ(session().getStatus(), AttackInfo::sPreview);
    EXPECT_FLOAT_EQ(session().getBattleTimer(), 30.0f);
    EXPECT_EQ(session().getLedger().getDestroyedPercent(), 0);

    ASSERT_TRUE(session().goToBattle());
    EXPECT_TRUE(mView.called("onLoadingAttackStart()"));
    // The start answer cannot come first: the start request goes out only with event 76.
    EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
    EXPECT_EQ(session().getStatus(), AttackInfo::sGoingToBattle);
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    EXPECT_EQ(mAbove.starts, std::vector<int32_t>{77});
    EXPECT_EQ(session().getStatus(), AttackInfo::sGoingToBattle);
    EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
    EXPECT_EQ(session().getStatus(), AttackInfo::sBattle);
    EXPECT_EQ(session().getArmies().getBaseObjectIdOffset(), 10000);
    EXPECT_FLOAT_EQ(session().getBattleTimer(), 180.0f);
    EXPECT_TRUE(mView.called("onLoadingAttackFinish()"));

    session().updateBattleTimer(75.5f);
    EXPECT_EQ(session().getBattleTime(), 76);
    EXPECT_TRUE(mView.called("onBattleTimerSecondsChanged(104)"));
    session().setSukaMark(true);
    ASSERT_TRUE(session().finishBattle("surrender"));
    EXPECT_EQ(session().getStatus(), AttackInfo::sFinishing);
    ASSERT_EQ(mAbove.finishes.size(), 1u);
    const test_support::AttackFinish& f = mAbove.finishes[0];
    EXPECT_TRUE(f.suka);
    EXPECT_EQ(f.stats, "text:getBattleAnalyticsString");
    EXPECT_EQ(f.savedUnits, "text:getBattleAliveUnitsString");
    EXPECT_EQ(f.endReason, "surrender");
    EXPECT_EQ(f.battleTime, 76);
    EXPECT_FALSE(session().finishBattle("again"));
    EXPECT_EQ(mAbove.finishes.size(), 1u);

    GSResponseInfo info;
    const std::string garbage = "\xff\xff\xff";
    info.data = reinterpret_cast<const uint8_t*>(garbage.data());
    info.dataSize = static_cast<uint32_t>(garbage.size());
    EventManager::instance()->sendEvent(EVENT_ATTACK_FINISHED, &info);
    // An unreadable answer still ends the battle.
    EXPECT_EQ(session().getStatus(), AttackInfo::sFinished);
    EXPECT_TRUE(mLog->contains("is not a match record"));
    EXPECT_EQ(session().getMatchLogPtr()->getNumStars(), 0u);
    EXPECT_EQ(session().getBattleTime(), 76);
    // Inited, preview, going, battle, finishing, finished: once each.
    EXPECT_EQ(events[EVENT_ATTACK_STATUS_CHANGED], 6);
    EXPECT_EQ(events[EVENT_SERVER_ERROR], 0);
}

TEST_F(SessionTest, RequestsThatCannotBeSentKeepTheState) {
    EventCounter events({EVENT_SERVER_ERROR});
    loadAttack(attackData());
    mAbove.startSucceeds = false;
    session().startPreview();
    session().goToBattle();
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    EXPECT_EQ(events[EVENT_SERVER_ERROR], 1);
    EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
    EXPECT_EQ(session().getStatus(), AttackInfo::sGoingToBattle);
    // No port selected: the request names none.
    EXPECT_EQ(mAbove.starts, std::vector<int32_t>{-1});

    // A loading that failed (code 1) sends nothing.
    mBase.reset();
    loadAttack(attackData());
    mAbove.starts.clear();
    session().startPreview();
    session().goToBattle();
    int32_t cancelled = 1;
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, &cancelled);
    EXPECT_TRUE(mAbove.starts.empty());

    mBase.reset();
    mAbove.startSucceeds = true;
    loadAttack(attackData());
    enterBattle();
    mAbove.finishSucceeds = false;
    EXPECT_FALSE(session().finishBattle("x"));
    EXPECT_EQ(session().getStatus(), AttackInfo::sFinishing);
    // Unregistered: a late answer changes nothing.
    EventManager::instance()->sendEvent(EVENT_ATTACK_FINISHED, nullptr);
    EXPECT_EQ(session().getStatus(), AttackInfo::sFinishing);
}

TEST_F(SessionTest, ParsedFinishAnswerEndsTheBattle) {
    loadAttack(attackData());
    enterBattle();
    ASSERT_TRUE(session().finishBattle(""));
    game_logic::pvp_match::PVPMatch match;
    match.set_time(1700000000);
    *match.mutable_attacker_info() = attackData().attacker_info();
    *match.mutable_defenser_info() = attackData().attacker_info();
    match.set_num_stars(2);
    match.set_num_trophies(12);
    match.set_destroyed_percent(50);
    match.set_attacker_win(true);
    const std::string bytes = match.SerializePartialAsString();
    GSResponseInfo info;
    info.data = reinterpret_cast<const uint8_t*>(bytes.data());
    info.dataSize = static_cast<uint32_t>(bytes.size());
    EventManager::instance()->sendEvent(EVENT_ATTACK_FINISHED, &info);
    EXPECT_EQ(session().getStatus(), AttackInfo::sFinished);
    EXPECT_EQ(session().getMatchLogPtr()->getNumStars(), 2u);
    EXPECT_EQ(session().getMatchLogPtr()->getDestroyedPersent(), 50u);
}

TEST_F(SessionTest, TimerRules) {
    // A preview without a preview time ends at the first update, unless it is a war attack.
    useDocumentText(21, "<plist version=\"1.0\"><dict><key>battle_time</key><string>2m</string></dict></plist>");
    for (bool war : {false, true}) {
        mBase.reset();
        loadAttack(attackData());
        mAbove.warAttack = war;
        session().startPreview();
        step(0.1f);
        EXPECT_EQ(session().getStatus(), war ? AttackInfo::sPreview : AttackInfo::sGoingToBattle) << war;
    }

    // The timer runs out: the battle ends by itself with "time_out".
    mBase.reset();
    loadAttack(attackData());
    enterBattle();
    session().updateBattleTimer(119.0f);
    EXPECT_EQ(session().getStatus(), AttackInfo::sBattle);
    session().updateBattleTimer(1.0f);
    EXPECT_EQ(session().getStatus(), AttackInfo::sFinishing);
    ASSERT_EQ(mAbove.finishes.size(), 1u);
    EXPECT_EQ(mAbove.finishes[0].endReason, "time_out");
    EXPECT_EQ(mAbove.finishes[0].battleTime, 120);

    // Without the timer nothing moves; the scripts end the battle.
    mBase.reset();
    AttackData data = attackData();
    data.set_timer_enabled(false);
    loadAttack(data);
    enterBattle();
    session().updateBattleTimer(500.0f);
    EXPECT_FLOAT_EQ(session().getBattleTimer(), 120.0f);
    EXPECT_EQ(session().getStatus(), AttackInfo::sBattle);

    // While the battle clock drives the timer, the base's frames leave it alone.
    // A battle finished at once keeps its time of 0 after the timer is cleared.
    mBase.reset();
    loadAttack(attackData());
    enterBattle();
    ASSERT_TRUE(session().finishBattle(""));
    EXPECT_EQ(session().getBattleTime(), 0);
    EXPECT_EQ(mAbove.finishes.back().battleTime, 0);

    mBase.reset();
    loadAttack(attackData());
    enterBattle();
    AttackInfo::setSteppedByBattle(true);
    step(0.5f);
    EXPECT_FLOAT_EQ(session().getBattleTimer(), 120.0f);
    session().updateBattleTimer(1.0f / 30.0f);
    EXPECT_LT(session().getBattleTimer(), 120.0f);
}

TEST_F(SessionTest, BattleWindowSetsTheTimer) {
    AttackData data = attackData();
    data.set_timer_start(1000);
    data.set_timer_end(1090);
    loadAttack(data);
    enterBattle();
    EXPECT_FLOAT_EQ(session().getBattleTimer(), 90.0f);
}

TEST_F(SessionTest, ReplayStartsAndFinishesWithoutRequests) {
    game_logic::profile_data::ProfileData profile = attackProfile(attackData());
    profile.set_mode(game_logic::profile_data::MODE_REPLAY);
    profile.mutable_replay_mode_data()->set_log_data(std::string("\x12\0\0\x34\x43", 5));
    load(profile);
    ASSERT_EQ(session().getStatus(), AttackInfo::sInited);
    EXPECT_TRUE(session().getArmies().getAllowEmptyStarport());
    session().startPreview();
    ASSERT_TRUE(session().goToBattle());
    EXPECT_EQ(session().getStatus(), AttackInfo::sBattle);
    EXPECT_TRUE(mAbove.starts.empty());
    ASSERT_TRUE(session().finishBattle(""));
    EXPECT_EQ(session().getStatus(), AttackInfo::sFinished);
    EXPECT_TRUE(mAbove.finishes.empty());
    EXPECT_EQ(mAbove.speeds, std::vector<int>{1});

    // A replay without a record stays invalid.
    profile.mutable_replay_mode_data()->set_log_data("");
    load(profile);
    EXPECT_EQ(session().getStatus(), AttackInfo::sInvalid);
}

TEST_F(SessionTest, DefenseBattleStartsOnLoadingAndSendsNothing) {
    useDocumentText(54, "<plist version=\"1.0\"><dict>"
                        "<key>units_visual_levels</key><dict><key>1</key><integer>0</integer>"
                        "<key>2</key><integer>5</integer></dict>"
                        "<key>units_info</key><array><string>space_marine</string><string>nonsense</string></array>"
                        "<key>heroes_info</key><array><string>tank</string></array>"
                        "</dict></plist>");
    EventCounter events({EVENT_ATTACK_STARTED});
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_DEFENSE_ATTACK);
    load(profile);
    ASSERT_EQ(session().getStatus(), AttackInfo::sInited);
    EXPECT_TRUE(session().isDefenseMode());
    EXPECT_TRUE(mLog->asserted("!\"Unknown unit type name!\""));
    ASSERT_EQ(session().getArmies().getNumUnitGroups(AttackInfo::armyMain), 1);
    EXPECT_EQ(session().getArmies().getUnitGroupLevel(AttackInfo::armyMain, 0), 1);
    EXPECT_EQ(session().getArmies().getNumTechGroups(AttackInfo::armyMain), 3);
    EXPECT_EQ(session().getArmies().getAvailableHeroesSizeByType(0), 1);

    session().startPreview();
    session().goToBattle();
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    EXPECT_EQ(session().getStatus(), AttackInfo::sBattle);
    EXPECT_EQ(events[EVENT_ATTACK_STARTED], 1);
    EXPECT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 3, 4, false));
    EXPECT_FALSE(session().getArmiesPtr()->techUse(AttackInfo::armyMain, 0, 3, 4));
    ASSERT_TRUE(session().finishBattle("max_wave_reached"));
    EXPECT_EQ(session().getStatus(), AttackInfo::sFinished);
    EXPECT_TRUE(mAbove.starts.empty());
    EXPECT_TRUE(mAbove.finishes.empty());
    EXPECT_TRUE(actionNames().empty());
}

// The army lists as the waves read them: wave -> type -> spawn parameters. Every type
// named in any wave gets one group or hero, however many waves name it.
TEST_F(SessionTest, DefenseArmyComesFromTheWaveDictionaries) {
    useDocumentText(54, "<plist version=\"1.0\"><dict>"
                        "<key>units_visual_levels</key><dict><key>1</key><integer>0</integer></dict>"
                        "<key>units_info</key><dict>"
                        "<key>1</key><dict><key>space_marine</key><dict><key>capacity</key><integer>5</integer></dict></dict>"
                        "<key>4</key><dict><key>nonsense</key><dict/><key>space_marine</key><dict/></dict></dict>"
                        "<key>heroes_info</key><dict>"
                        "<key>1</key><dict><key>tank</key><dict/></dict>"
                        "<key>3</key><dict><key>healer</key><dict/><key>tank</key><dict/></dict></dict>"
                        "</dict></plist>");
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_DEFENSE_ATTACK);
    load(profile);
    ASSERT_EQ(session().getStatus(), AttackInfo::sInited);
    EXPECT_TRUE(mLog->asserted("!\"Unknown unit type name!\""));
    EXPECT_FALSE(mLog->asserted("!\"Unknown hero type name!\""));
    ASSERT_EQ(session().getArmies().getNumUnitGroups(AttackInfo::armyMain), 1);
    EXPECT_EQ(session().getArmies().getUnitGroupType(AttackInfo::armyMain, 0), gameAPI::units::getTypeByName("space_marine"));
    EXPECT_EQ(session().getArmies().getAvailableHeroesSizeByType(0), 1);
    EXPECT_EQ(session().getArmies().getAvailableHeroesSizeByType(1), 0);
    EXPECT_EQ(session().getArmies().getAvailableHeroesSizeByType(2), 1);
}

// The record of a main-army spawn of group 0 at (5, -3) finished at once, sealed.
std::string spawnRecord() {
    std::string r("\x12\0\0\x34\x43\x02\x00\x05\x00\xfd\xff\x0c\x0e", 13);
    simple_string<33> digest;
    tools::md5Hex(r.data(), static_cast<int>(r.size()), digest);
    const uint32_t size = static_cast<uint32_t>(r.size());
    r.append(reinterpret_cast<const char*>(&size), 4);
    r.append(digest.c_str(), 32);
    r += '\0';
    return r;
}

TEST_F(SessionTest, AttackIsRecordedAndSealedAtTheFinish) {
    AttackData data = attackData();
    addStarPort(data, 50, 5);
    addUnits(data.mutable_own_units(), kMarineType, 2, 1, 50);
    loadAttack(data);
    gameAPI::AttackLog& log = *session().getAttackLogPtr();
    EXPECT_EQ(log.getMode(), gameAPI::AttackLog::modeRecorder);
    enterBattle();
    EXPECT_TRUE(log.isRecording());
    ASSERT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 5, -3, false));
    ASSERT_TRUE(session().finishBattle("surrender"));
    EXPECT_EQ(log.getStatus(), gameAPI::AttackLog::sDone);
    const std::string record(reinterpret_cast<const char*>(log.getActionBuffer().getData()),
                             log.getActionBuffer().getPosition());
    EXPECT_EQ(record, spawnRecord());

    // Without the timer and without heroes nothing is recorded.
    data.set_timer_enabled(false);
    loadAttack(data);
    enterBattle();
    EXPECT_FALSE(session().getAttackLogPtr()->isRecording());
}

TEST_F(SessionTest, ReplayTakesItsTimerFromTheRecord) {
    AttackData data = attackData();
    addUnits(data.mutable_own_units(), kMarineType, 2);
    game_logic::profile_data::ProfileData profile = attackProfile(data);
    profile.set_mode(game_logic::profile_data::MODE_REPLAY);
    profile.mutable_replay_mode_data()->set_log_data(spawnRecord());
    load(profile);
    session().startPreview();
    ASSERT_TRUE(session().goToBattle());
    EXPECT_TRUE(session().getAttackLogPtr()->isPlaying());
    EXPECT_FLOAT_EQ(session().getBattleTimer(), 180.0f);
    ASSERT_TRUE(session().finishBattle(""));
    EXPECT_EQ(session().getAttackLogPtr()->getStatus(), gameAPI::AttackLog::sDone);
}

TEST_F(SessionTest, WrongStatesAssertAndChangeNothing) {
    loadAttack(attackData());
    EXPECT_FALSE(session().goToBattle());
    EXPECT_TRUE(mLog->asserted("mStatus == sPreview"));
    EXPECT_FALSE(session().finishBattle("x"));
    session().startPreview();
    EXPECT_FALSE(session().startPreview());
    EXPECT_TRUE(mLog->asserted("mStatus == sInited"));
    EXPECT_EQ(session().getStatus(), AttackInfo::sPreview);

    // An own base has no session.
    load(ownProfile());
    EXPECT_EQ(session().getStatus(), AttackInfo::sInvalid);
    EXPECT_FALSE(session().isValid());
}

TEST_F(SessionTest, DestroyedWhileWaitingLeavesNoRegistration) {
    loadAttack(attackData());
    session().startPreview();
    session().goToBattle();
    mView.calls.clear();
    mBase.reset();
    gameAPI::gStarBase = nullptr;
    EXPECT_TRUE(mView.called("onLoadingAttackFinish()"));
    // Would reach a deleted session if it were still registered.
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    EXPECT_TRUE(mAbove.starts.empty());
}

}  // namespace
}  // namespace starbase_test
