// The tutorial's themes and their report to the server, the researched unlocks with the
// shipped research document, and the unlock states of the player records.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"
#include "tutorial.pb.h"

namespace starbase_test {
namespace {

using gameAPI::ResearchedUnlocks;
using gameAPI::StarBase;
using gameAPI::Tutorial;
using gameAPI::Unlocks;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shippedResearchUnlocks() {
    return readText(std::string(STARBASE_DATA_DIR) + "/../../../data/configs/logic/research_unlocks.plist");
}

// The test buildings with two more headquarters levels (6 in all).
std::string buildingsWithHigherHeadquarters() {
    std::string text = readText(std::string(STARBASE_DATA_DIR) + "/full/buildings.plist");
    const std::string key = "<key>headquarters</key>\n\t<array>";
    const size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        text.insert(at + key.size(), "<dict><key>health</key><integer>100</integer></dict>"
                                     "<dict><key>health</key><integer>100</integer></dict>");
    return text;
}

void addParam(game_logic::tutorial::TutorialTypeDescriptor* theme, const char* name) {
    theme->add_params()->set_name(name);
}

game_logic::tutorial::TutorialTypeDescriptor* addTheme(game_logic::tutorial::Tutorial* tutorial, const char* name,
                                                       uint32_t steps, bool complete) {
    auto* theme = tutorial->add_themes();
    theme->set_name(name);
    theme->set_start_time(100);
    theme->set_last_time(200);
    theme->set_complete_steps(steps);
    theme->set_is_complete(complete);
    return theme;
}

// One queued action as it will be sent: its name and its arguments in order.
struct SentAction {
    std::string name;
    std::vector<std::string> args;  // "name=value"
};

class TutorialUnlocksTest : public FullBaseTest {
protected:
    void SetUp() override {
        FullBaseTest::SetUp();
        useDocumentText(50, shippedResearchUnlocks());
    }

    // The own base with `tutorial` as the profile's.
    StarBase& loadWithTutorial(const game_logic::tutorial::Tutorial& tutorial) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.mutable_tutorial()->CopyFrom(tutorial);
        return loadBase(profile);
    }

    StarBase& loadWithHeadquarters(uint32_t level) {
        useDocumentText(4, buildingsWithHigherHeadquarters());
        game_logic::profile_data::ProfileData profile = ownProfile();
        for (auto& build : *profile.mutable_star_base()->mutable_builds())
            if (build.type() == game_logic::builds::BUILDING_HEADQUARTERS) build.set_level(level);
        StarBase& base = loadBase(profile);
        EXPECT_EQ(base.getHeadquartersLevel(), static_cast<int32_t>(level));
        return base;
    }

    std::vector<SentAction> sent() {
        std::vector<SentAction> out;
        for (const std::string& bytes : queued()) {
            game_logic::user_actions::StarBaseUserAction record;
            EXPECT_TRUE(record.ParseFromString(bytes));
            SentAction a{record.name(), {}};
            for (const auto& arg : record.args()) {
                std::string value;
                if (arg.has_string_value()) value = arg.string_value();
                else if (arg.has_bool_value()) value = arg.bool_value() ? "true" : "false";
                else if (arg.has_float_value()) value = std::to_string(arg.float_value());
                else value = std::to_string(arg.int_value());
                a.args.push_back(arg.name() + "=" + value);
            }
            out.push_back(a);
        }
        return out;
    }

    Tutorial& tutorial() { return mBase->getTutorial(); }
};

// ---- tutorial ----------------------------------------------------------------------

TEST_F(TutorialUnlocksTest, LoadTakesThemesWithTheirTypedParameters) {
    game_logic::tutorial::Tutorial record;
    record.set_value_1(1);
    record.set_complete(false);
    auto* build = addTheme(&record, "TutorialBuild", 0, false);
    addParam(build, "no_value");  // skipped
    auto* count = build->add_params();
    count->set_name("count");
    count->set_int_value(7);
    auto* scale = build->add_params();
    scale->set_name("scale");
    scale->set_float_value(1.5f);
    auto* seen = build->add_params();
    seen->set_name("seen");
    seen->set_bool_value(true);
    auto* label = build->add_params();
    label->set_name("label");
    label->set_string_value("hangar");
    auto* tooLong = build->add_params();
    tooLong->set_name("long");
    tooLong->set_string_value(std::string(64, 'x'));
    addTheme(&record, "TutorialAttack", 4, true);

    loadWithTutorial(record);
    EXPECT_TRUE(tutorial().isActive());
    ASSERT_EQ(tutorial().getNumThemes(), 2);
    EXPECT_EQ(tutorial().getThemeCompleteSteps(0), 1);  // 0 reads as 1
    EXPECT_EQ(tutorial().getThemeCompleteSteps(1), 4);
    EXPECT_TRUE(tutorial().isThemeComplete(1));
    EXPECT_EQ(tutorial().getTheme(0)->startTime, 100);
    EXPECT_EQ(tutorial().getTheme(0)->updateTime, 200);
    EXPECT_TRUE(mLog->contains("String for UniParam is too long (64), max len is 63"));
    EXPECT_TRUE(mLog->asserted("!\"String is too long\""));

    const Tutorial::Theme* theme = tutorial().getTheme(0);
    ASSERT_EQ(theme->params.size(), 5u);  // the entry without a value is skipped
    EXPECT_STREQ(theme->params[4].getName(), "long");
    EXPECT_TRUE(theme->params[4].isEmpty());
    mLog->clear();
    EXPECT_EQ(tutorial().getThemeParamInt(0, "count", -1), 7);
    EXPECT_TRUE(tutorial().getThemeParamBool(0, "seen", false));
    EXPECT_STREQ(tutorial().getThemeParamString(0, "label", "none"), "hangar");
    EXPECT_EQ(tutorial().getThemeParamInt(0, "missing", -1), -1);
    EXPECT_EQ(tutorial().getThemeParamString(0, "missing", nullptr), nullptr);
    EXPECT_EQ(tutorial().getThemeParamInt(0, "", -1), -1);
    EXPECT_EQ(tutorial().getThemeParamInt(5, "count", -2), -2);
    EXPECT_TRUE(mLog->asserted("!\"Invalid tutorial theme index!\""));

    // The loaded parameter without its value is left out of the report; the rest go.
    ASSERT_TRUE(tutorial().setThemeCompleteSteps(0, 2));
    const std::vector<SentAction> actions = sent();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "set_tutorial_info");
    EXPECT_EQ(actions[0].args, (std::vector<std::string>{"tutorial_name=TutorialBuild", "is_complete=false",
                                                         "complete_steps=2", "count=7", "scale=1.500000", "seen=true",
                                                         "label=hangar"}));
}

// A parameter of another kind is reported and gives the reader's default, never its
// stored bytes read as the kind asked for.
TEST_F(TutorialUnlocksTest, AParameterOfAnotherKindGivesTheReadersDefault) {
    game_logic::tutorial::Tutorial record;
    record.set_value_1(1);
    record.set_complete(false);
    loadWithTutorial(record);
    const int32_t theme = tutorial().addNewTheme("TutorialParams");
    ASSERT_EQ(theme, 0);
    ASSERT_TRUE(tutorial().setThemeParamString(theme, "text", "\x01\x01\x01\x01"));
    ASSERT_TRUE(tutorial().setThemeParamInt(theme, "number", 7));
    ASSERT_TRUE(tutorial().setThemeParamBool(theme, "flag", true));

    struct {
        int32_t got;
        int32_t expected;
        const char* report;
    } cases[] = {
        {tutorial().getThemeParamInt(theme, "text", -5), -5, "!\"Invalid value type!\""},
        {tutorial().getThemeParamInt(theme, "flag", 42), 42, "!\"Invalid value type!\""},
        {tutorial().getThemeParamBool(theme, "number", false) ? 1 : 0, 0, "!\"Invalid value type!\""},
        {tutorial().getThemeParamBool(theme, "text", true) ? 1 : 0, 1, "!\"Invalid value type!\""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
    EXPECT_EQ(mLog->assertions().size(), 4u);
    mLog->clear();
    EXPECT_STREQ(tutorial().getThemeParamString(theme, "number", "fallback"), "");
    EXPECT_TRUE(mLog->asserted("!\"Wrong value type, not string!\""));

    // A writer changes the kind: the int reader reads it now.
    ASSERT_TRUE(tutorial().setThemeParamInt(theme, "text", 3));
    EXPECT_EQ(tutorial().getThemeParamInt(theme, "text", -1), 3);
    EXPECT_EQ(tutorial().getTheme(theme)->params.size(), 3u);
}

TEST_F(TutorialUnlocksTest, EveryChangeOfAThemeIsReportedAndStepsNeverDecrease) {
    game_logic::tutorial::Tutorial record;
    record.set_value_1(1);
    record.set_complete(false);
    loadWithTutorial(record);
    mClock.setServerTime(1700000500);

    EXPECT_EQ(tutorial().addNewTheme("TutorialBuild"), 0);
    EXPECT_EQ(tutorial().getTheme(0)->startTime, 1700000500);
    EXPECT_EQ(tutorial().getTheme(0)->updateTime, 1700000500);
    EXPECT_EQ(tutorial().getThemeCompleteSteps(0), 1);
    std::vector<SentAction> actions = sent();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].args, (std::vector<std::string>{"tutorial_name=TutorialBuild", "is_complete=false",
                                                         "complete_steps=1"}));

    mLog->clear();
    EXPECT_EQ(tutorial().addNewTheme("TutorialBuild"), -1);
    EXPECT_TRUE(mLog->contains("Fail to add new tutorial theme with name 'TutorialBuild', its already exists!"));
    EXPECT_TRUE(mLog->asserted("!\"Theme already exists!\""));
    EXPECT_EQ(tutorial().addNewTheme(""), -1);
    EXPECT_EQ(tutorial().addNewTheme(nullptr), -1);
    EXPECT_TRUE(mLog->asserted("name && *name"));
    EXPECT_EQ(tutorial().getNumThemes(), 1);
    EXPECT_EQ(tutorial().getThemeIndex("TutorialBuild"), 0);
    EXPECT_EQ(tutorial().getThemeIndex(""), -1);
    EXPECT_EQ(tutorial().getThemeIndex("TutorialOther"), -1);
    EXPECT_TRUE(sent().empty());

    // Steps: 5, then 3 (true, nothing sent), then a negative count (reported, nothing sent).
    EXPECT_TRUE(tutorial().setThemeCompleteSteps(0, 5));
    EXPECT_TRUE(tutorial().setThemeCompleteSteps(0, 3));
    mLog->clear();
    EXPECT_TRUE(tutorial().setThemeCompleteSteps(0, -1));
    EXPECT_TRUE(mLog->asserted("numSteps >= 0"));
    EXPECT_EQ(tutorial().getThemeCompleteSteps(0), 5);
    EXPECT_FALSE(tutorial().setThemeCompleteSteps(1, 9));
    EXPECT_EQ(sent().size(), 1u);

    // Completion: sent when it changes only.
    EXPECT_TRUE(tutorial().setThemeComplete(0, false));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(tutorial().setThemeComplete(0, true));
    EXPECT_FALSE(tutorial().setThemeComplete(-1, true));
    actions = sent();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].args[1], "is_complete=true");

    // Parameters: appended, then replaced; each setter sends, the same value again too.
    EXPECT_TRUE(tutorial().setThemeParamInt(0, "hint", 2));
    EXPECT_TRUE(tutorial().setThemeParamInt(0, "hint", 2));
    actions = sent();
    ASSERT_EQ(actions.size(), 2u);
    for (const SentAction& a : actions) {
        EXPECT_EQ(a.name, "set_tutorial_info");
        EXPECT_EQ(a.args.size(), 4u);
        EXPECT_EQ(a.args.back(), "hint=2");
    }
    const std::string text63(63, 'a');
    const std::string text64(64, 'b');
    EXPECT_TRUE(tutorial().setThemeParamString(0, "note", text63.c_str()));
    EXPECT_STREQ(tutorial().getThemeParamString(0, "note", nullptr), text63.c_str());
    mLog->clear();
    EXPECT_FALSE(tutorial().setThemeParamString(0, "note", text64.c_str()));
    EXPECT_FALSE(tutorial().setThemeParamString(0, "note", ""));
    EXPECT_TRUE(mLog->asserted("!\"Invalid string value!\""));
    EXPECT_STREQ(tutorial().getThemeParamString(0, "note", nullptr), text63.c_str());
    EXPECT_FALSE(tutorial().setThemeParamBool(0, "", true));
    EXPECT_TRUE(mLog->asserted("!\"Invalid tutorial theme param name!\""));
    EXPECT_FALSE(tutorial().setThemeParamBool(3, "flag", true));
    actions = sent();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].args.size(), 5u);
    EXPECT_EQ(actions[0].args.back(), "note=" + text63);

    // Names longer than 31 characters are kept cut; the same long name finds them again
    // instead of adding one more.
    const std::string longName = "TutorialWithAVeryLongNameIndeedForSure";
    const int32_t longTheme = tutorial().addNewTheme(longName.c_str());
    ASSERT_EQ(longTheme, 1);
    EXPECT_EQ(tutorial().addNewTheme(longName.c_str()), -1);
    EXPECT_EQ(tutorial().getThemeIndex(longName.substr(0, 31).c_str()), 1);
    EXPECT_TRUE(tutorial().setThemeParamInt(longTheme, longName.c_str(), 1));
    EXPECT_TRUE(tutorial().setThemeParamInt(longTheme, longName.c_str(), 2));
    EXPECT_EQ(tutorial().getTheme(longTheme)->params.size(), 1u);
    EXPECT_EQ(tutorial().getThemeParamInt(longTheme, longName.c_str(), 0), 2);
    EXPECT_EQ(tutorial().getThemeIndex("TutorialWithAVeryLongNameIndeed"), 1);
    EXPECT_EQ(tutorial().getThemeIndex("TutorialWithAVeryLongNameIndee"), -1);
}

TEST_F(TutorialUnlocksTest, AThemeChangeOnAVisitedBaseIsKeptButNotSent) {
    game_logic::tutorial::Tutorial record;
    record.set_value_1(1);
    record.set_complete(false);
    addTheme(&record, "TutorialBuild", 1, false);
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_GUEST);
    profile.mutable_guest_mode_data()->mutable_player_info()->CopyFrom(profile.player_info());
    profile.mutable_tutorial()->CopyFrom(record);
    loadBase(profile);
    EXPECT_TRUE(tutorial().setThemeCompleteSteps(0, 4));
    EXPECT_EQ(tutorial().getThemeCompleteSteps(0), 4);
    EXPECT_FALSE(tutorial().isCanSkip());
    tutorial().setTutorialComplete();
    EXPECT_TRUE(tutorial().isActive());
    EXPECT_TRUE(sent().empty());
}

TEST_F(TutorialUnlocksTest, AFinishingBattleCompletesTheAttackThemesInOrder) {
    game_logic::tutorial::Tutorial record;
    record.set_value_1(1);
    record.set_complete(false);
    addTheme(&record, "TutorialAttack5", 1, false);
    addTheme(&record, "TutorialAttack3", 2, true);
    addTheme(&record, "TutorialAttack", 1, false);
    addTheme(&record, "TutorialBuild", 1, false);
    // The attack answer's tutorial is the one read in attack mode, not the profile's.
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_ATTACK);
    profile.mutable_attack_mode_data()->mutable_attacker_info()->CopyFrom(profile.player_info());
    profile.mutable_attack_mode_data()->mutable_tutorial()->CopyFrom(record);
    addTheme(profile.mutable_tutorial(), "ProfileOnly", 1, false);
    profile.mutable_tutorial()->set_complete(false);
    StarBase& base = loadBase(profile);
    ASSERT_EQ(base.getMode(), StarBase::modeAttack);
    ASSERT_EQ(tutorial().getNumThemes(), 4);
    EXPECT_EQ(tutorial().getThemeIndex("ProfileOnly"), -1);

    // The attack session's status machine posts the event; the test posts it for it.
    for (int32_t status : {gameAPI::AttackInfo::sPreview, gameAPI::AttackInfo::sBattle,
                           gameAPI::AttackInfo::sFinished}) {
        base.getAttackInfoPtr()->setStatus(status);
        EventManager::instance()->sendEvent(EVENT_ATTACK_STATUS_CHANGED, nullptr);
    }
    EXPECT_TRUE(sent().empty());
    base.getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sFinishing);
    EventManager::instance()->sendEvent(EVENT_ATTACK_STATUS_CHANGED, nullptr);
    const std::vector<SentAction> actions = sent();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].args[0], "tutorial_name=TutorialAttack");
    EXPECT_EQ(actions[1].args[0], "tutorial_name=TutorialAttack5");
    EXPECT_TRUE(tutorial().isThemeComplete(0));
    EXPECT_FALSE(tutorial().isThemeComplete(3));
    // A second post finds them complete.
    EventManager::instance()->sendEvent(EVENT_ATTACK_STATUS_CHANGED, nullptr);
    EXPECT_TRUE(sent().empty());
}

TEST_F(TutorialUnlocksTest, OnTheOwnBaseAFinishingStatusCompletesNothing) {
    game_logic::tutorial::Tutorial record;
    record.set_value_1(1);
    record.set_complete(false);
    addTheme(&record, "TutorialAttack", 1, false);
    StarBase& base = loadWithTutorial(record);
    base.getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sFinishing);
    EventManager::instance()->sendEvent(EVENT_ATTACK_STATUS_CHANGED, nullptr);
    EXPECT_FALSE(tutorial().isThemeComplete(0));
    EXPECT_TRUE(sent().empty());
}

TEST_F(TutorialUnlocksTest, ResourcesEndingAndReferenceMissions) {
    game_logic::tutorial::Tutorial record;
    record.set_value_1(1);
    record.set_complete(false);
    StarBase& base = loadWithTutorial(record);
    EXPECT_TRUE(tutorial().addNecessaryResources(0, 0, 0));
    EXPECT_TRUE(sent().empty());

    const int32_t crystals = base.getCrystals();
    const int32_t titan = base.getResource(gameAPI::resources::rtTitan);
    EXPECT_TRUE(tutorial().addNecessaryResources(30, 100, 0));
    EXPECT_EQ(base.getCrystals(), crystals + 30);
    EXPECT_EQ(base.getResource(gameAPI::resources::rtTitan), titan + 100);
    EXPECT_TRUE(mView.called("onCrystalsChange(30,tutorial add necessary resources)"));
    EXPECT_TRUE(mView.called("onChangeResourcesCount()"));
    std::vector<SentAction> actions = sent();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "tutorial_add_necessary_resources");
    EXPECT_EQ(actions[0].args, (std::vector<std::string>{"crystals=30", "titan=100", "energy=0"}));

    EXPECT_EQ(Tutorial::getInfo_getReferenceNumMissions(), 1);
    EXPECT_STREQ(Tutorial::getInfo_getReferenceMissionName(0), "tutorial01");
    mLog->clear();
    EXPECT_STREQ(Tutorial::getInfo_getReferenceMissionName(1), "");
    EXPECT_TRUE(mLog->asserted("index >= 0 && index < getInfo_getReferenceNumMissions()"));

    EXPECT_TRUE(tutorial().isCanSkip());
    tutorial().removeBuilding(12);
    tutorial().resetBaseToDefault();
    tutorial().setTutorialComplete();
    EXPECT_FALSE(tutorial().isActive());
    actions = sent();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].name, "remove_building");
    EXPECT_EQ(actions[0].args, (std::vector<std::string>{"objUID=12"}));
    EXPECT_EQ(actions[1].name, "set_hq_level");
    EXPECT_EQ(actions[2].name, "set_tutorial_complete");

    mLog->clear();
    EXPECT_FALSE(tutorial().addNecessaryResources(10, 0, 0));
    EXPECT_TRUE(mLog->asserted("tutorialIsActive"));
    EXPECT_TRUE(sent().empty());
}

// The price that the scripts and the producers ask for: levels 0 and 1 of the space
// marine cost nothing while the tutorial runs on a base without an energy generator.
TEST_F(TutorialUnlocksTest, TheTutorialsFirstMarinesAreFreeUntilTheFirstEnergyGenerator) {
    namespace units = gameAPI::units;
    const std::vector<int32_t> paid = {units::getProdCost(0, 0), units::getProdCost(0, 1), units::getProdCost(0, 2),
                                       units::getProdCost(1, 1)};
    ASSERT_GT(paid[1], 0);
    struct Case {
        bool tutorial;
        bool generator;
        std::vector<int32_t> prices;  // marine levels 0, 1 and 2, grenadier level 1
    };
    for (const Case& c :
         {Case{true, false, {0, 0, paid[2], paid[3]}}, Case{true, true, paid}, Case{false, false, paid}}) {
        auto profile = c.generator ? profileWith({{30, gameAPI::Building::btEnergyGenerator, 1}}) : profileWith({});
        if (c.tutorial) profile.mutable_tutorial()->set_complete(false);
        StarBase& base = loadBase(profile);
        ASSERT_EQ(tutorial().isActive(), c.tutorial);
        const std::vector<int32_t> prices = {
            Tutorial::getUnitProdCost(&base, 0, 0), Tutorial::getUnitProdCost(&base, 0, 1),
            Tutorial::getUnitProdCost(&base, 0, 2), Tutorial::getUnitProdCost(&base, 1, 1)};
        EXPECT_EQ(prices, c.prices) << c.tutorial << c.generator;
    }
    EXPECT_EQ(Tutorial::getUnitProdCost(nullptr, 0, 1), paid[1]);
}

TEST_F(TutorialUnlocksTest, WithoutATutorialRecordTheTutorialIsInactive) {
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.clear_tutorial();
    loadBase(profile);
    EXPECT_FALSE(tutorial().isActive());
    EXPECT_EQ(tutorial().getNumThemes(), 0);
    EXPECT_TRUE(mLog->contains("didn't get tutorial in mode: 'mode_own'!"));
    EXPECT_EQ(tutorial().getNumRegistrations(), 0);
}

// ---- researched unlocks ------------------------------------------------------------

game_logic::research_unlocks::ResearchedUnlock unlock(int kind, uint32_t protoId, uint32_t level) {
    game_logic::research_unlocks::ResearchedUnlock u;
    u.set_type(static_cast<game_logic::research_unlocks::ResearchedUnlockType>(kind));
    u.set_target_id(protoId);
    u.set_level(level);
    return u;
}

TEST_F(TutorialUnlocksTest, ResearchedUnlocksKeepTheHighestLevelPerTarget) {
    google::protobuf::RepeatedPtrField<game_logic::research_unlocks::ResearchedUnlock> list;
    *list.Add() = unlock(3, 2, 3);
    *list.Add() = unlock(3, 2, 5);
    *list.Add() = unlock(2, 0, 4);           // unit -1: skipped
    *list.Add() = unlock(4, 3, 0xFFFFFFFFu);  // negative level: skipped
    *list.Add() = unlock(1, 38, 2);          // above the space platform: as it is
    ResearchedUnlocks unlocks;
    unlocks.load(list);
    ASSERT_EQ(unlocks.getEntries().size(), 2u);
    EXPECT_EQ(unlocks.getLevel(ResearchedUnlocks::tHero, 1), 5);
    EXPECT_EQ(unlocks.getLevel(ResearchedUnlocks::tBuilding, 38), 2);
    EXPECT_TRUE(unlocks.addUnlock(ResearchedUnlocks::tHero, 1, 4));
    EXPECT_EQ(unlocks.getLevel(ResearchedUnlocks::tHero, 1), 5);
    mLog->clear();
    EXPECT_FALSE(unlocks.addUnlock(0, 1, 1));
    EXPECT_FALSE(unlocks.addUnlock(5, 1, 1));
    EXPECT_TRUE(mLog->asserted("(type > Type::tInvalid) && (type < Type::numTypes)"));
    EXPECT_EQ(unlocks.getEntries().size(), 2u);
}

TEST_F(TutorialUnlocksTest, ResearchTargetsConvertToAndFromTheProtocol) {
    struct {
        int32_t kind, value, fromProto, toProto;
    } cases[] = {
        {1, 37, 36, 37}, {1, 38, 38, 38}, {1, 1, 0, 2},  {2, 1, 0, 2},   {2, 10, 9, 11},
        {3, 2, 1, 3},    {3, 0, -1, 1},   {4, 10, 9, 11}, {0, 5, -1, -1}, {5, 5, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResearchedUnlocks::getTargetByProtoId(c.kind, c.value), c.fromProto) << c.kind << "," << c.value;
        EXPECT_EQ(ResearchedUnlocks::getProtoTargetId(c.kind, c.value), c.toProto) << c.kind << "," << c.value;
    }
    EXPECT_EQ(ResearchedUnlocks::getProtoTargetId(2, 0), 1);
    mLog->clear();
    EXPECT_EQ(ResearchedUnlocks::getTargetByProtoId(3, 7), 3);
    EXPECT_TRUE(mLog->asserted("!\"Unknown hero type from proto!\""));
    EXPECT_EQ(ResearchedUnlocks::getTargetByProtoId(2, 12), 11);
    EXPECT_TRUE(mLog->asserted("unitType < numUnitTypes"));
    EXPECT_EQ(ResearchedUnlocks::getProtoTargetId(3, 5), 6);
    EXPECT_TRUE(mLog->asserted("type >=0 && type < numTypes"));
}

TEST_F(TutorialUnlocksTest, TheResearchDocumentNamesResearcherStepAndPrice) {
    using B = gameAPI::Building;
    struct {
        int32_t kind, target, level, researcher, step, resource;
    } cases[] = {
        {2, 0, 3, B::btAcademy, 1, gameAPI::resources::rtTitan},
        {2, 2, 4, B::btAcademy, 2, gameAPI::resources::rtEnergy},
        {4, 8, 3, B::btTechCenter, 1, gameAPI::resources::rtAntimatter},
        {3, 1, 2, B::btCommandCenter, 0, gameAPI::resources::rtAntimatter},
        // An antimatter variant researches as its base building.
        {1, B::btGattlingTower_am, 6, B::btHeadquarters, 2, gameAPI::resources::rtTitan},
        {1, B::btGattlingTower, 6, B::btHeadquarters, 2, gameAPI::resources::rtTitan},
        // Not listed: no researcher, step 0, no resource.
        {2, 0, 4, B::numBuildingTypes, 0, gameAPI::resources::numResourceTypes},
        {3, 0, 2, B::numBuildingTypes, 0, gameAPI::resources::numResourceTypes},
    };
    for (const auto& c : cases) {
        mLog->clear();
        EXPECT_EQ(ResearchedUnlocks::getResearcherType(c.kind, c.target, c.level), c.researcher) << c.target;
        EXPECT_EQ(ResearchedUnlocks::getResearcherLevel(c.kind, c.target, c.level), c.step) << c.target;
        EXPECT_EQ(ResearchedUnlocks::getResearchResourceType(c.kind, c.target, c.level), c.resource) << c.target;
        EXPECT_TRUE(mLog->assertions().empty()) << c.target;
    }
    mLog->clear();
    EXPECT_TRUE(ResearchedUnlocks::getUnlockInfo(2, 11, 3).isNull());
    EXPECT_TRUE(mLog->asserted("unitType < numUnitTypes"));
    EXPECT_TRUE(ResearchedUnlocks::getUnlockInfo(7, 0, 3).isNull());
    EXPECT_TRUE(mLog->asserted("(type > Type::tInvalid) && (type < Type::numTypes)"));
}

// ---- unlock states -----------------------------------------------------------------

TEST_F(TutorialUnlocksTest, UnlockStatesLoadUpToTheFirstBadEntry) {
    Unlocks unlocks;
    std::vector<Unlocks::Entry> seventeen(17, Unlocks::Entry{2, 3});
    unlocks.load(seventeen.data(), 17);
    EXPECT_FALSE(unlocks.isLoaded());
    EXPECT_TRUE(mLog->contains("Unlocks loaded states count( 17 ) != states count in Enum( 16 )"));
    for (int32_t type = 1; type <= 16; ++type) EXPECT_EQ(unlocks.getState(type), 0);

    mLog->clear();
    const Unlocks::Entry badState[] = {{2, 3}, {5, 7}, {6, 1}};
    unlocks.load(badState, 3);
    EXPECT_FALSE(unlocks.isLoaded());
    EXPECT_TRUE(
        mLog->contains("Unlock type( 5 ) with state( 7 ) incorrect! Valid type range[ 1: 16 ], state range [ 1: 3 ]"));
    EXPECT_TRUE(mLog->asserted("mIsLoaded == true"));
    EXPECT_EQ(unlocks.getState(Unlocks::tQuests), 0);  // stored, but not loaded
    const Unlocks::Entry badType[] = {{2, 3}, {0, 1}};
    unlocks.load(badType, 2);
    EXPECT_FALSE(unlocks.isLoaded());

    mLog->clear();
    const Unlocks::Entry good[] = {{2, 3}, {6, 1}, {16, 2}};
    unlocks.load(good, 3);
    ASSERT_TRUE(unlocks.isLoaded());
    EXPECT_TRUE(mLog->assertions().empty());
    EXPECT_EQ(unlocks.getState(Unlocks::tQuests), Unlocks::sOpened);
    EXPECT_EQ(unlocks.getState(Unlocks::tRating), Unlocks::sLocked);
    EXPECT_EQ(unlocks.getState(Unlocks::tHeroes), Unlocks::sTutorial);
    EXPECT_EQ(unlocks.getState(Unlocks::tModules), Unlocks::sNotLoaded);
    EXPECT_TRUE(unlocks.isStateLocked(Unlocks::tRating));
    EXPECT_TRUE(unlocks.isStateLocked(Unlocks::tModules));
    EXPECT_FALSE(unlocks.isStateLocked(Unlocks::tQuests));
    for (int32_t type : {0, 17}) {
        mLog->clear();
        EXPECT_FALSE(unlocks.isStateLocked(type));
        EXPECT_EQ(unlocks.getState(type), 0);
        EXPECT_TRUE(mLog->contains("Unlock type( " + std::to_string(type) + " ) incorrect! Valide range[ 1: 16 ]"));
    }
    // No entry: not loaded, silently.
    mLog->clear();
    unlocks.load(nullptr, 0);
    EXPECT_FALSE(unlocks.isLoaded());
    EXPECT_TRUE(mLog->text().empty());
}

TEST_F(TutorialUnlocksTest, TheEditorOpensItsTutorialFromHeadquartersLevelFive) {
    const Unlocks::Entry lockedEditor[] = {{Unlocks::tEditor, Unlocks::sLocked}, {Unlocks::tRaid, Unlocks::sLocked}};
    for (uint32_t level : {5u, 4u}) {
        Unlocks unlocks(&loadWithHeadquarters(level));
        unlocks.load(lockedEditor, 2);
        EXPECT_EQ(unlocks.getState(Unlocks::tEditor), level >= 5 ? Unlocks::sTutorial : Unlocks::sLocked) << level;
        EXPECT_EQ(unlocks.getState(Unlocks::tRaid), Unlocks::sLocked);
    }
    // Without a base the rule locks, whatever the current base.
    Unlocks baseless;
    baseless.load(lockedEditor, 2);
    EXPECT_EQ(baseless.getState(Unlocks::tEditor), Unlocks::sLocked);
    // The rule answers LOCKED, which is loaded: opening stores OPENED and reports it.
    loadWithHeadquarters(3);
    Unlocks& own = mBase->getPlayerInfoPtr()->getUnlocks();
    own.load(lockedEditor, 2);
    own.openState(Unlocks::tEditor);
    EXPECT_EQ(own.getState(Unlocks::tEditor), Unlocks::sOpened);
    std::vector<SentAction> actions = sent();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "set_unlock_state");
    EXPECT_EQ(actions[0].args, (std::vector<std::string>{"unlock_type=15", "unlock_state=3"}));
    own.openState(Unlocks::tEditor);  // already open: stored and sent again
    EXPECT_EQ(sent().size(), 1u);

    mLog->clear();
    own.openState(Unlocks::tQuests);  // loaded, never sent by the server
    EXPECT_TRUE(mLog->contains("Fail open Unlock state_type( 2 ) not loaded."));
    own.openState(0);
    EXPECT_TRUE(mLog->contains("Unlock type( 0 ) incorrect!"));
    Unlocks never;
    never.openState(Unlocks::tRating);
    EXPECT_TRUE(mLog->contains("Fail openUnlock state_type( 6 ): Unlucks struct don't load!"));
    EXPECT_TRUE(sent().empty());
}

TEST_F(TutorialUnlocksTest, TheCurrentUnlocksFollowTheStarBasesMode) {
    const auto withUnlock = [](game_logic::player_info::PlayerInfo* info, int type) {
        auto* u = info->add_unlocks();
        u->set_type(static_cast<game_logic::unlocks::UnlockType>(type));
        u->set_state(game_logic::unlocks::UNLOCK_STATE_OPENED);
    };
    game_logic::profile_data::ProfileData own = ownProfile();
    withUnlock(own.mutable_player_info(), Unlocks::tQuests);
    loadBase(own);
    EXPECT_EQ(&Unlocks::getCurrentUnlocks(mBase.get()), &mBase->getPlayerInfoPtr()->getUnlocks());
    EXPECT_EQ(Unlocks::getCurrentUnlocks(mBase.get()).getState(Unlocks::tQuests), Unlocks::sOpened);

    game_logic::profile_data::ProfileData guest = ownProfile();
    guest.set_mode(game_logic::profile_data::MODE_GUEST);
    withUnlock(guest.mutable_guest_mode_data()->mutable_player_info(), Unlocks::tDuel);
    loadBase(guest);
    EXPECT_EQ(&Unlocks::getCurrentUnlocks(mBase.get()), &mBase->getGuestInfoPtr()->getUnlocks());
    EXPECT_EQ(Unlocks::getCurrentUnlocks(mBase.get()).getState(Unlocks::tDuel), Unlocks::sOpened);

    game_logic::profile_data::ProfileData attack = ownProfile();
    attack.set_mode(game_logic::profile_data::MODE_ATTACK);
    withUnlock(attack.mutable_attack_mode_data()->mutable_attacker_info(), Unlocks::tRevenge);
    loadBase(attack);
    EXPECT_EQ(&Unlocks::getCurrentUnlocks(mBase.get()), &mBase->getAttackInfoPtr()->getAttackerInfoPtr()->getUnlocks());
    EXPECT_EQ(Unlocks::getCurrentUnlocks(mBase.get()).getState(Unlocks::tRevenge), Unlocks::sOpened);

    // No base: the shared unlocks that never load.
    mBase.reset();
    gameAPI::gStarBase = nullptr;
    mLog->clear();
    Unlocks& temporary = Unlocks::getCurrentUnlocks(mBase.get());
    EXPECT_TRUE(mLog->contains("StarBase isn't exist! return temp Unlocks"));
    EXPECT_TRUE(mLog->asserted("starBase"));
    const Unlocks::Entry open[] = {{Unlocks::tQuests, Unlocks::sOpened}};
    temporary.load(open, 1);
    EXPECT_EQ(Unlocks::getCurrentUnlocks(mBase.get()).getState(Unlocks::tQuests), 0);
    EXPECT_FALSE(Unlocks::getCurrentUnlocks(mBase.get()).isLoaded());
}

}  // namespace
}  // namespace starbase_test
