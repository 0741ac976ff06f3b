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
    SessionHooks::install();
    gameAPI::AttackArmies::setRememberedStarPort(-1);
    gameAPI::AttackInfo::setSteppedByBattle(false);
}

void SessionTest::TearDown() {
    mBase.reset();
    gameAPI::AttackInfo::setHooks({});
    gameAPI::AttackInfo::setSteppedByBattle(false);
    FullBaseTest::TearDown();
}

SessionTest::AttackData SessionTest::attackData() {
    AttackData data;
    auto* attacker = data.mutable_attacker_info();
    attacker->set_name("Attacker");
    attacker->set_exp(0);
    attacker->set_rank(1);
    attacker->set_trophies(0);
    attacker->set_is_tutorial(false);
    auto* titan = attacker->add_resources();
    titan->set_type(game_logic::resources::RESOURCE_TITAN);
    titan->set_count(700);
    data.set_attacker_hq_level(4);
    return data;
}

void SessionTest::addUnits(google::protobuf::RepeatedPtrField<game_logic::units::UnitAttack>* list, int32_t type,
                           uint32_t count, uint32_t level, int32_t port) {
    auto* u = list->Add();
    u->set_unit_type(static_cast<game_logic::units::UnitType>(type + 1));
    u->set_count(count);
    u->set_level(level);
    if (port >= 0) u->set_star_port_uid(static_cast<uint32_t>(port));
}

void SessionTest::addPort(AttackData& data, uint32_t uid, uint32_t capacity) {
    auto* p = data.add_star_ports();
    p->set_uid(uid);
    p->set_units_capacity(capacity);
}

game_logic::profile_data::ProfileData SessionTest::attackProfile(const AttackData& data) const {
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_ATTACK);
    *profile.mutable_attack_mode_data() = data;
    return profile;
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
