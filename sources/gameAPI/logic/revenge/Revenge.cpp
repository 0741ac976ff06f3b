#include "sources/gameAPI/logic/revenge/Revenge.h"

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/match_logs/MatchLog.h"

namespace gameAPI {

namespace {

constexpr cfg::Document kRevengeDocument = static_cast<cfg::Document>(22);  // "revenge"

struct ProcessState {
    bool active = false;
    bool tutorial = false;
    int64_t finishTime = 0;
    uint32_t duration = 1;
    uint32_t bonusDuration = 0;
    uint32_t trophies[3] = {5, 10, 30};
    uint32_t currentResult = 0;
    simple_string<64> currentMatchLogId;
};

ProcessState gState;

// The attack session reads the tutorial flag to keep the battle going past its timer.
void setTutorial(bool tutorial) {
    gState.tutorial = tutorial;
    AttackInfo::setRevengeTutorial(tutorial);
}

int64_t now() { return serverOrLocalTime(); }

// A duration key of the document; a value that is no text counts as `fallback`.
void readDuration(plist::Elem document, const char* key, const char* fallback, uint32_t& out) {
    const plist::Elem value = document.get(key);
    if (value.isNull()) {
        quv_log(elError, __FILE__, "gameAPI::Revenge::load", __LINE__, "Revenge config has no \"%s\"!\n", key);
        return;
    }
    const char* text = value.getType() == plist::tString ? value.getString(fallback) : fallback;
    out = static_cast<uint32_t>(cfg::parseDuration(text));
}

}  // namespace

Revenge::Revenge(BaseContext* starBase) : mStarBase(starBase) {}

Revenge::~Revenge() = default;

bool Revenge::load(const game_logic::profile_data::ProfileData& profile) {
    if (!mStarBase) {
        quv_log(elError, __FILE__, "gameAPI::Revenge::load", __LINE__,
                "load failed, mStarBase = null or ProfileData isn't contain Revenge!\n");
        return false;
    }
    if (!profile.has_revenge()) {
        quv_log(elInfo, __FILE__, "gameAPI::Revenge::load", __LINE__, "can't load: ProfileData isn't contain Revenge!\n");
        return false;
    }
    const Unlocks& unlocks = Unlocks::getCurrentUnlocks(mStarBase);
    const int32_t unlock = unlocks.isLoaded() ? unlocks.getState(Unlocks::tRevenge) : Unlocks::sNotLoaded;
    if (unlock == Unlocks::sNotLoaded || unlock == Unlocks::sLocked) {
        quv_log(elInfo, __FILE__, "gameAPI::Revenge::load", __LINE__, "Revenge loked, skip revenge loading.\n");
        return false;
    }
    const game_logic::profile_data::Revenge& record = profile.revenge();
    mIsLoaded = true;
    gState.active = record.active();
    setTutorial(unlock == Unlocks::sTutorial);
    gState.finishTime = record.finish_time();

    const plist::Elem document = cfg::get(kRevengeDocument);
    readDuration(document, "revenge_duration", "1s", gState.duration);
    readDuration(document, "revenge_duration_bonus", "0s", gState.bonusDuration);

    for (int i = 0; i < record.available_trophies_size() && i < 3; ++i) gState.trophies[i] = record.available_trophies(i);
    gState.currentResult = record.current_result();
    mAttackPlayerName = record.attack_player_name().c_str();
    if (record.has_attack_player_rating())
        mAttackPlayerRating.load(record.attack_player_rating(), unlocks.getState(Unlocks::tRating));
    mAttackPlayerLevel = record.attack_player_level();
    if (record.has_best_match()) {
        mBestMatchLog = std::make_unique<MatchLog>();
        mBestMatchLog->load(record.best_match(), mStarBase);
    }
    if (record.has_attacked_match()) {
        mHasBeenAttackedMatchLog = std::make_unique<MatchLog>();
        mHasBeenAttackedMatchLog->load(record.attacked_match(), mStarBase);
        mNumNewLogs = static_cast<int32_t>(record.new_logs_count());
    }
    return true;
}

bool Revenge::isActive() { return gState.active; }
bool Revenge::isTutorial() { return gState.tutorial; }
int64_t Revenge::getFinishTime() { return gState.finishTime; }
uint32_t Revenge::getDurationTime() { return gState.duration; }
uint32_t Revenge::getBonusTime() { return gState.bonusDuration; }
uint32_t Revenge::getCurrentResult() { return gState.currentResult; }
const char* Revenge::getCurrentMatchLogID() { return gState.currentMatchLogId.c_str(); }

uint32_t Revenge::getAvaibleTrophies(int32_t result) {
    if (result < 0 || result >= kNumResults) {
        quv_log(elError, __FILE__, "gameAPI::Revenge::getAvaibleTrophies", __LINE__, "wrong value = %d, det to 0\n",
                result);
        return 0;
    }
    return result == 0 ? 0 : gState.trophies[result - 1];
}

void Revenge::updateCurrentResult(int32_t result) {
    if (result < 0 || result >= kNumResults) {
        quv_log(elError, __FILE__, "gameAPI::Revenge::updateCurrentResult", __LINE__, "wrong value = %d\n", result);
        return;
    }
    gState.currentResult = static_cast<uint32_t>(result);
}

uint32_t Revenge::addBonusTime() {
    const int64_t remaining = gState.finishTime - now();
    if (remaining >= static_cast<int64_t>(gState.bonusDuration)) return 0;
    if (remaining < 0) gState.finishTime = now() + gState.bonusDuration;
    else gState.finishTime += gState.bonusDuration;
    return gState.bonusDuration;
}

void Revenge::abortRevenge() {
    gState.active = false;
    setTutorial(false);
    gState.finishTime = 0;
    // A result reached keeps the match it was reached in.
    if (gState.currentResult == 0) gState.currentMatchLogId.clear();
    quv_log(elInfo, __FILE__, "gameAPI::Revenge::abortRevenge", __LINE__, "Revenge has been aborted!\n");
}

void Revenge::saveCurrentMatchLogID(const char* id) {
    QUV_ASSERT_AS(id && *id != '\0', "id && *id != '\\0'");
    gState.currentMatchLogId = id ? id : "";
}

void Revenge::resetProcessState() {
    gState = ProcessState();
    AttackInfo::setRevengeTutorial(false);
}

}  // namespace gameAPI
