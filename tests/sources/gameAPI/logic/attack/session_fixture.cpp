#include "tests/sources/gameAPI/logic/attack/session_fixture.h"

namespace starbase_test {

namespace {

const std::string kHead = "<plist version=\"1.0\">";

// Marines of three levels, raiders and helicopters of one.
const std::string kUnits = kHead + R"(<dict>
<key>space_marine</key><array>
  <dict><key>health</key><integer>100</integer></dict>
  <dict><key>health</key><integer>120</integer></dict>
  <dict><key>health</key><integer>140</integer></dict></array>
<key>raider</key><array><dict/><dict><key>health</key><integer>80</integer></dict></array>
<key>helicopter</key><array><dict/><dict><key>health</key><integer>200</integer></dict></array>
</dict></plist>)";

const std::string kTechs = kHead + R"(<dict>
<key>rocket_strike</key><array><dict/><dict/></array>
<key>nano_heal</key><array><dict/><dict/></array>
<key>durty_bomb</key><array><dict/><dict/></array>
</dict></plist>)";

const std::string kAttack = kHead + R"(<dict>
<key>mercenaries_cooldown</key><string>1h</string>
<key>preview_time</key><string>30s</string>
<key>battle_time</key><string>3m</string>
<key>resource_loot_percent</key><dict><key>titan_storage</key><integer>20</integer>
  <key>headquarters</key><integer>10</integer></dict>
</dict></plist>)";

}  // namespace

void SessionTest::SetUp() {
    FullBaseTest::SetUp();
    useDocumentText(12, kUnits);
    useDocumentText(14, kTechs);
    useDocumentText(21, kAttack);
    gameAPI::AttackArmies::setRememberedStarPort(-1);
    gameAPI::AttackInfo::setSteppedByBattle(false);
}

void SessionTest::TearDown() {
    mBase.reset();
    gameAPI::AttackInfo::setSteppedByBattle(false);
    FullBaseTest::TearDown();
}

SessionTest::AttackData SessionTest::attackData() {
    AttackData data = test_support::attackerData();
    auto* titan = data.mutable_attacker_info()->add_resources();
    titan->set_type(game_logic::resources::RESOURCE_TITAN);
    titan->set_count(700);
    return data;
}

game_logic::profile_data::ProfileData SessionTest::attackProfile(const AttackData& data) const {
    return test_support::withAttack(ownProfile(), data);
}

gameAPI::StarBase& SessionTest::loadAttack(const AttackData& data) { return load(attackProfile(data)); }

void SessionTest::enterBattle() {
    ASSERT_TRUE(session().startPreview());
    ASSERT_TRUE(session().goToBattle());
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
    ASSERT_EQ(session().getStatus(), gameAPI::AttackInfo::sBattle);
}

std::vector<std::string> SessionTest::actionNames() {
    std::vector<std::string> names;
    for (const Action& a : takeActions()) names.push_back(a.name);
    return names;
}

}  // namespace starbase_test
