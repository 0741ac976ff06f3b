#include "sources/gameAPI/logic/army/Tutorial.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/LocalServer.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/resources.h"
#include "tutorial.pb.h"

namespace gameAPI {

namespace {

using protocol::Param;

const char* modeName(int32_t mode) {
    static constexpr const char* kNames[StarBaseModes::numModes] = {
        "mode_own", "mode_guest", "mode_attack", "mode_replay", "mode_developer", "mode_editor"};
    if (mode >= 0 && mode < StarBaseModes::numModes) return kNames[mode];
    QUV_ASSERT_AT(__FILE__, __LINE__, "mode < numModes");
    return "";
}

// The battle's lessons, completed in this order when an attack ends.
constexpr const char* kAttackThemes[] = {"TutorialAttack", "TutorialAttack2", "TutorialAttack3", "TutorialAttack4",
                                         "TutorialAttack5"};

void reportBadIndex(int line) { QUV_ASSERT_AT(__FILE__, line, "!\"Invalid tutorial theme index!\""); }

// Names are kept cut to 31 characters: a longer name finds what it was stored as, so
// that setting it again replaces rather than appends.
bool sameName(const char* stored, const char* wanted) {
    constexpr size_t kMaxName = 31;
    return strncmp(stored, wanted, kMaxName) == 0 && strlen(stored) == std::min(strlen(wanted), kMaxName);
}

}  // namespace

Tutorial::~Tutorial() {
    if (_numRegs > 0) EventManager::instance()->unregisterListener(EVENT_ATTACK_STATUS_CHANGED, this);
}

bool Tutorial::load(const game_logic::profile_data::ProfileData& profile) {
    if (!QUV_CHECK_AS(mStarBase, "info && mStarBase")) return false;
    const int32_t mode = mStarBase->getMode();
    const game_logic::tutorial::Tutorial* source = nullptr;
    if (mode == BaseContext::modeAttack) {
        if (profile.has_attack_mode_data() && profile.attack_mode_data().has_tutorial())
            source = &profile.attack_mode_data().tutorial();
    } else if (profile.has_tutorial()) {
        source = &profile.tutorial();
    }
    if (!source) {
        quv_log(elInfo, __FILE__, "Tutorial::load", __LINE__, "didn't get tutorial in mode: '%s'!\n", modeName(mode));
        return true;
    }

    mThemes.clear();
    mThemes.reserve(static_cast<size_t>(source->themes_size()));
    for (const auto& descriptor : source->themes()) {
        Theme& theme = mThemes.emplace_back();
        theme.name = descriptor.name().c_str();
        theme.startTime = descriptor.start_time();
        theme.updateTime = descriptor.last_time();
        theme.completeSteps = descriptor.complete_steps() == 0 ? 1 : static_cast<int32_t>(descriptor.complete_steps());
        // A count beyond int32 reads as the smallest valid one rather than a negative one.
        if (theme.completeSteps < 1) theme.completeSteps = 1;
        theme.isComplete = descriptor.is_complete();
        for (const auto& arg : descriptor.params()) {
            Param param;
            if (arg.has_int_value()) param.set<int32_t>(arg.int_value());
            else if (arg.has_float_value()) param.set<float>(arg.float_value());
            else if (arg.has_bool_value()) param.set<bool>(arg.bool_value());
            else if (arg.has_string_value()) param.setText(arg.string_value().c_str());
            else continue;
            // A text too long keeps the parameter's name without a value.
            param.setName(arg.name().c_str());
            theme.params.push_back(param);
        }
    }
    mTutorialIsActive = !source->complete();
    if (mTutorialIsActive && _numRegs == 0)
        EventManager::instance()->registerListener(EVENT_ATTACK_STATUS_CHANGED, this);
    return true;
}

int32_t Tutorial::getUnitProdCost(BaseContext* base, int32_t unitType, int32_t level) {
    if (base && unitType == 0 && level <= 1 && base->getTutorial().isActive() &&
        base->getBuildingsCount(Building::btEnergyGenerator) == 0)
        return 0;
    return units::getProdCost(unitType, level);
}

bool Tutorial::addNecessaryResources(int32_t crystals, int32_t titan, int32_t energy) {
    if (!QUV_CHECK_AS(mTutorialIsActive, "tutorialIsActive")) return false;
    if (!mStarBase) return false;
    if (crystals > 0 && !mStarBase->addCrystals(crystals, "tutorial add necessary resources")) return false;
    const int32_t amounts[] = {titan, energy};
    const int32_t types[] = {resources::rtTitan, resources::rtEnergy};
    for (int i = 0; i < 2; ++i) {
        if (amounts[i] <= 0) continue;
        const int32_t mode = mStarBase->getMode();
        if (mode == BaseContext::modeDeveloper) continue;
        if (!QUV_CHECK_AS(mode == BaseContext::modeOwn, "canChange()")) return false;
        const bool added = mStarBase->addResourceToStorages(types[i], amounts[i], false);
        mStarBase->callScript("onChangeResourcesCount");
        if (!added) return false;
    }
    if (crystals > 0 || titan > 0 || energy > 0)
        actions::own("tutorial_add_necessary_resources",
                     {Param("crystals", crystals), Param("titan", titan), Param("energy", energy)});
    return true;
}

const char* Tutorial::getInfo_getReferenceMissionName(int32_t index) {
    if (!QUV_CHECK_AS(index >= 0 && index < getInfo_getReferenceNumMissions(),
                      "index >= 0 && index < getInfo_getReferenceNumMissions()"))
        return "";
    static char name[16];
    std::snprintf(name, sizeof(name), "tutorial%02d", index + 1);
    return name;
}

void Tutorial::setBuildingIgnoreDamageRestrictions(bool ignore) { gBuildingIgnoreDamageRestrictions = ignore; }

int32_t Tutorial::getThemeIndex(const char* name) const {
    if (!name || !*name) return -1;
    for (size_t i = 0; i < mThemes.size(); ++i)
        if (sameName(mThemes[i].name.c_str(), name)) return static_cast<int32_t>(i);
    return -1;
}

const Tutorial::Theme* Tutorial::getTheme(int32_t index) const {
    if (index < 0 || index >= getNumThemes()) {
        reportBadIndex(__LINE__);
        return nullptr;
    }
    return &mThemes[static_cast<size_t>(index)];
}

Tutorial::Theme* Tutorial::themeForChange(int32_t index) {
    if (index < 0 || index >= getNumThemes()) {
        reportBadIndex(__LINE__);
        return nullptr;
    }
    return &mThemes[static_cast<size_t>(index)];
}

int32_t Tutorial::getThemeCompleteSteps(int32_t index) const {
    const Theme* theme = getTheme(index);
    return theme ? theme->completeSteps : 0;
}

bool Tutorial::isThemeComplete(int32_t index) const {
    const Theme* theme = getTheme(index);
    return theme && theme->isComplete;
}

int32_t Tutorial::addNewTheme(const char* name) {
    if (!QUV_CHECK_AS(name && *name, "name && *name")) return -1;
    if (getThemeIndex(name) >= 0) {
        quv_log(elError, __FILE__, "gameAPI::Tutorial::addNewTheme", __LINE__,
                "Fail to add new tutorial theme with name '%s', its already exists!\n", name);
        QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Theme already exists!\"");
        return -1;
    }
    Theme& theme = mThemes.emplace_back();
    theme.name = name;
    theme.startTime = theme.updateTime = clock().getServerTimeCurrent();
    const int32_t index = getNumThemes() - 1;
    sendThemeInfo(index);
    return index;
}

bool Tutorial::setThemeCompleteSteps(int32_t index, int32_t steps) {
    QUV_ASSERT_AS(steps >= 0, "numSteps >= 0");
    Theme* theme = themeForChange(index);
    if (!theme) return false;
    if (steps > theme->completeSteps) {
        theme->completeSteps = steps;
        sendThemeInfo(index);
    }
    return true;
}

bool Tutorial::setThemeComplete(int32_t index, bool complete) {
    Theme* theme = themeForChange(index);
    if (!theme) return false;
    if (theme->isComplete != complete) {
        theme->isComplete = complete;
        sendThemeInfo(index);
    }
    return true;
}

const protocol::Param* Tutorial::findParam(int32_t index, const char* name) const {
    const Theme* theme = getTheme(index);
    if (!theme || !name || !*name) return nullptr;
    for (const Param& p : theme->params)
        if (sameName(p.getName(), name)) return &p;
    return nullptr;
}

// A parameter of another kind is reported and gives the default: its bytes are never
// read as the kind asked for.
int32_t Tutorial::getThemeParamInt(int32_t index, const char* name, int32_t defaultValue) const {
    const Param* p = findParam(index, name);
    if (!p) return defaultValue;
    if (!QUV_CHECK_AS(p->is<int32_t>(), "!\"Invalid value type!\"")) return defaultValue;
    return p->get<int32_t>();
}

bool Tutorial::getThemeParamBool(int32_t index, const char* name, bool defaultValue) const {
    const Param* p = findParam(index, name);
    if (!p) return defaultValue;
    if (!QUV_CHECK_AS(p->is<bool>(), "!\"Invalid value type!\"")) return defaultValue;
    return p->get<bool>();
}

const char* Tutorial::getThemeParamString(int32_t index, const char* name, const char* defaultValue) const {
    const Param* p = findParam(index, name);
    if (!p) return defaultValue;
    if (!QUV_CHECK_AS(p->is<UniParamText>(), "!\"Wrong value type, not string!\"")) return "";
    return p->getText();
}

bool Tutorial::setParam(int32_t index, const char* name, const Param& value) {
    Theme* theme = themeForChange(index);
    if (!theme) return false;
    if (!QUV_CHECK_AS(name && *name, "!\"Invalid tutorial theme param name!\"")) return false;
    Param* found = nullptr;
    for (Param& p : theme->params)
        if (sameName(p.getName(), name)) found = &p;
    if (!found) found = &theme->params.emplace_back();
    // The value and its kind under the name asked for (cut as a new one would be).
    *found = value;
    found->setName(name);
    sendThemeInfo(index);
    return true;
}

bool Tutorial::setThemeParamInt(int32_t index, const char* name, int32_t value) {
    Param p;
    p.set<int32_t>(value);
    return setParam(index, name, p);
}

bool Tutorial::setThemeParamBool(int32_t index, const char* name, bool value) {
    Param p;
    p.set<bool>(value);
    return setParam(index, name, p);
}

bool Tutorial::setThemeParamString(int32_t index, const char* name, const char* value) {
    if (!QUV_CHECK_AS(value && *value && strlen(value) <= kMaxParamText, "!\"Invalid string value!\"")) return false;
    Param p;
    p.setText(value);
    return setParam(index, name, p);
}

void Tutorial::sendThemeInfo(int32_t index) {
    const Theme* theme = getTheme(index);
    if (!theme) return;
    // In an attack the attacker's own tutorial goes with the attack's queue.
    const int32_t wanted =
        mStarBase && mStarBase->getMode() == BaseContext::modeAttack ? BaseContext::modeAttack : BaseContext::modeOwn;
    if (protocol::getMode() != wanted) return;
    std::vector<Param> args;
    args.reserve(3 + theme->params.size());
    args.emplace_back("tutorial_name", theme->name.c_str());
    args.emplace_back("is_complete", theme->isComplete);
    args.emplace_back("complete_steps", theme->completeSteps);
    // A parameter loaded without its value (a text too long) would stop the whole
    // action; the server keeps what it has for it.
    for (const Param& p : theme->params)
        if (!p.isEmpty()) args.push_back(p);
    protocol::pushAction("set_tutorial_info", args.data(), static_cast<int>(args.size()), 0, true, true, false);
}

void Tutorial::setTutorialComplete() {
    if (!mStarBase || mStarBase->getMode() != BaseContext::modeOwn) return;
    actions::own("set_tutorial_complete");
    mTutorialIsActive = false;
}

void Tutorial::resetBaseToDefault() {
    localServer().headquartersLevelReset();
    if (!mStarBase || mStarBase->getMode() != BaseContext::modeOwn) return;
    actions::own("set_hq_level");
}

void Tutorial::removeBuilding(int32_t uid) { actions::own("remove_building", {Param("objUID", uid)}); }

bool Tutorial::isCanSkip() const { return mStarBase && mStarBase->getMode() == BaseContext::modeOwn; }

void Tutorial::onEvent(uint8_t id, void*) {
    if (id != EVENT_ATTACK_STATUS_CHANGED || !mStarBase || mStarBase->getMode() != BaseContext::modeAttack) return;
    if (mStarBase->getAttackStatus() != AttackStatus::sFinishing) return;
    for (const char* name : kAttackThemes) {
        const int32_t index = getThemeIndex(name);
        if (index < 0 || mThemes[static_cast<size_t>(index)].isComplete) continue;
        mThemes[static_cast<size_t>(index)].isComplete = true;
        sendThemeInfo(index);
    }
}

}  // namespace gameAPI
