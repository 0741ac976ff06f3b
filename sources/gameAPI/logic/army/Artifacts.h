#pragma once
// Artifacts: equipment of 22 kinds that a player owns at most once per kind and puts on
// one unit type, hero type or tower type at a time, with a level, parts gathered
// towards the next level and an upgrade timer; the rules of the "modules" document that
// decide which kind fits which owner; and the list of one base's artifacts with the
// player's operations on them. Changes apply at once and are queued as user actions
// while the action queue serves the own base. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/enum_list.h"
#include "core/live_object.h"
#include "core/plist/plist.h"
#include "sources/gameAPI/protocol/request.h"
#include "sources/tools/GameRandom.h"

namespace game_logic::modules {
class Artifact;
class PlayerModules;
class ResetArtifacts;
}  // namespace game_logic::modules

namespace gameAPI {

class BaseContext;

// Scripts hold artifacts by checked handle: a list reload deletes every record.
class Artifact : public LiveObject {
public:
#define QUV_ARTIFACT_TYPES(X)  \
    X(tResurrection, 0)        \
    X(tClonning, 1)            \
    X(tDestruction, 2)         \
    X(tBerserk, 3)             \
    X(tQuantum, 4)             \
    X(tDurability, 5)          \
    X(tAbsorption, 6)          \
    X(tReactivity, 7)          \
    X(tHeroesDestruction, 8)   \
    X(tReversibility, 9)       \
    X(tHeroesReactivity, 10)   \
    X(tReflection, 11)         \
    X(tHeroesDurability, 12)   \
    X(tHeroesQuantum, 13)      \
    X(tHeroesResurrection, 14) \
    X(tHeroesBerserk, 15)      \
    X(tTowersDurability, 16)   \
    X(tTowersDestruction, 17)  \
    X(tTowersRampage, 18)      \
    X(tTowersAbsorption, 19)   \
    X(tTowersQuantum, 20)      \
    X(tTowersReflection, 21)
    enum Type : int32_t {
        QUV_ARTIFACT_TYPES(QUV_ENUMERATOR) numTypes,  // 22, also no type
    };
    static constexpr int32_t kNoUnit = 10;
    static constexpr int32_t kNoHero = 3;
    static constexpr int32_t kNoTower = 57;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onArtifactUpgradeFinished(int32_t type) = 0;
    };

    Artifact() = default;
    Artifact(const Artifact&) = delete;
    Artifact& operator=(const Artifact&) = delete;

    // ---- the catalogue ----
    static bool isForUnit(int32_t type);
    static bool isForHero(int32_t type);
    static bool isForTower(int32_t type);
    // Every tower variant folded onto its planet tower type; other values unchanged.
    static int32_t getTowerTypeByType(int32_t buildingType);
    // Whether the document allows the type on that owner.
    static bool isAvailableForUnit(int32_t type, int32_t unitType);
    static bool isAvailableForHero(int32_t type, int32_t heroType);
    static bool isAvailableForTower(int32_t type, int32_t buildingType);
    // "" (asserted) outside 0..21.
    static const char* getArtifactTypeName(int32_t type);
    // numTypes (asserted) for no text or an unknown one.
    static int32_t getArtifactTypeByName(const char* name);
    // "artifacts_max_level" - 1; 0 when that is below 1 or missing.
    static int32_t getMaxLevel();
    // "artifacts".<name>, null when missing.
    static plist::Elem getInfo(int32_t type);

    // ---- one artifact ----
    bool canActivateForUnit(int32_t unitType) const;
    bool canActivateForHero(int32_t heroType) const;
    bool canActivateForTower(int32_t buildingType) const;
    // The tower level parameter: read once, by the key asked first.
    int32_t getTowerLevelParam(const char* key);
    // False (asserted) for a level above the highest: the caller drops the record.
    bool load(const game_logic::modules::Artifact& record);

    int32_t getType() const { return mType; }
    int32_t getUnitsType() const { return mUnitsType; }
    int32_t getHeroType() const { return mHeroType; }
    int32_t getTowerType() const { return mTowerType; }
    int32_t getLevel() const { return static_cast<int32_t>(mLevel); }
    bool isActive() const { return mUnitsType < kNoUnit || mHeroType < kNoHero || mTowerType < kNoTower; }
    bool isUsing() const { return mIsUsing; }
    void setUsing(bool using_) { mIsUsing = using_; }
    bool hasProbability() const { return mHasProbability; }
    // The chance of the effect in battle; set up only for an artifact on a tower.
    GameRandom& getRandom() { return mRandom; }
    int32_t getPartsCount() const { return mPartsCount; }
    // Parts paid for something else (the protections' exchange).
    void setPartsCount(int32_t count) { mPartsCount = count; }
    int32_t countPlayerNotSeen() const { return mPlayerNotSeenCount; }
    bool isNeedUpgradeNotification() const { return mNeedUpgradeNotification; }
    int32_t getUpgradeTimestamp() const { return mUpgradeTimestamp; }
    // Seconds until the upgrade ends (negative once past); 0 without an upgrade.
    int32_t getUpgradeTime() const;
    bool isUpgrading() const { return mUpgradeTimestamp > 0; }

private:
    friend class ArtifactList;

    void setupRandom();
    // load with the highest level read once for a whole list (-1: read it here).
    bool load(const game_logic::modules::Artifact& record, int32_t maxLevel);

    int32_t mType = numTypes;
    int32_t mUnitsType = kNoUnit;
    int32_t mHeroType = kNoHero;
    int32_t mTowerType = kNoTower;
    uint32_t mLevel = 0;
    GameRandom mRandom;
    bool mHasProbability = false;
    bool mIsUsing = false;
    int32_t mTowerParam = 0;
    bool mTowerParamLoaded = false;
    int32_t mPartsCount = 0;
    int32_t mPlayerNotSeenCount = 0;
    bool mNeedUpgradeNotification = false;
    int32_t mUpgradeTimestamp = 0;
    Listener* mListener = nullptr;
};

// A base's artifacts (at most one per type, in profile order), the duplicates and the
// remaining artifacts of a reset, and the reset's counters. Scripts hold the list by
// checked handle.
class ArtifactList : public Artifact::Listener, public LiveObject {
public:
    explicit ArtifactList(BaseContext* starBase);
    ~ArtifactList() override;
    ArtifactList(const ArtifactList&) = delete;
    ArtifactList& operator=(const ArtifactList&) = delete;

    bool load(const game_logic::modules::PlayerModules& info);
    void clear();

    int32_t getArtifactsCount() const { return static_cast<int32_t>(mArtifacts.size()); }
    Artifact* getArtifactByIndex(int32_t index) const {
        // Inline where the index is good: the power pass walks the list per hero and tower.
        return index >= 0 && index < getArtifactsCount() ? mArtifacts[static_cast<size_t>(index)].get()
                                                         : at(mArtifacts, index);
    }
    int32_t getDuplicateArtifactsCount() const { return static_cast<int32_t>(mDuplicateArtifacts.size()); }
    Artifact* getDuplicateArtifactByIndex(int32_t index) const { return at(mDuplicateArtifacts, index); }
    int32_t getRemainingArtifactsCount() const { return static_cast<int32_t>(mRemainingArtifacts.size()); }
    Artifact* getRemainingArtifactByIndex(int32_t index) const { return at(mRemainingArtifacts, index); }
    Artifact* getArtifactByType(int32_t type) const;
    bool hasArtifact(int32_t type) const { return getArtifactByType(type) != nullptr; }
    // The artifacts put on the planet tower type of `buildingType`, in list order.
    std::vector<Artifact*> getArtifactsForOwnerType(int32_t buildingType) const;
    // Active artifacts whose tower type is the planet tower type of `buildingType`.
    int32_t getArtifactCountByOwnerType(int32_t buildingType) const;
    // Whether one of the three arrays holds the record (a handle's last check).
    bool contains(const Artifact* artifact) const;
    // What an artifact can be set on: a unit type, a hero type, a tower's building type.
    enum SetOn : int32_t { soUnit, soHero, soTower };
    // The first artifact of `type` set on that unit, hero or tower type; null when none.
    const Artifact* findSetOn(SetOn on, int32_t type, int32_t ownerType) const;
    bool isSetOn(SetOn on, int32_t type, int32_t ownerType) const { return findSetOn(on, type, ownerType) != nullptr; }
    // Its level; 0 when none is set there.
    int32_t levelSetOn(SetOn on, int32_t type, int32_t ownerType) const;

    bool activateArtifactForUnit(Artifact* artifact, int32_t unitType);
    bool activateArtifactForHero(Artifact* artifact, int32_t heroType);
    bool activateArtifactForTower(Artifact* artifact, int32_t buildingType);
    bool deactivateArtifact(Artifact* artifact);

    bool startUpgrade(int32_t type);
    // Refused unless an upgrade of that artifact runs.
    bool finishNowUpgrade(int32_t type);
    // Every upgrade whose end has come; the base's update calls it.
    void finishElapsedUpgrades();
    bool sellArtifactParts(int32_t type);
    bool setArtifactPlayerSeen(int32_t type);
    void addCompensationArtifacts(int32_t type, int32_t count);
    bool addArtifacts(int32_t type, int32_t count);
    // Asks the server to reset the artifacts, after the pending actions; nothing while a
    // reset is pending. The base's script hears "onArtifactListUpdated" with the outcome,
    // false at once when the request cannot be made.
    void resetArtifacts();
    // The answer of the reset request: the returned resources and the list reloaded.
    // False (the list as it was) for an answer that does not parse.
    bool applyResetAnswer(const void* data, uint32_t size);

    bool isNeedHUDNotification() const;
    bool hasNewArtifactParts() const { return mNewArtifactParts; }

    uint32_t getResetCounter() const { return mResetCounter; }
    uint32_t getDuplicateArtifactsSumLevel() const { return mDuplicateArtifactsSumLevel; }
    uint32_t getExpiringResetTimestamp() const { return mExpiringResetTimestamp; }
    uint32_t getSumCompensationLevels() const { return mSumCompensationLevels; }
    uint32_t getAdditionalCompensationArtifacts() const { return mAdditionalCompensationArtifacts; }

    void onArtifactUpgradeFinished(int32_t type) override;

private:
    using Records = std::vector<std::unique_ptr<Artifact>>;
    static Artifact* at(const Records& records, int32_t index);
    Artifact* create(int32_t type, int32_t level);
    void finishUpgrade(Artifact& artifact);
    // The power of a group recalculated for the base's state, then "onUpdatePower".
    void recalculatePower(const char* group);

    Records mArtifacts;
    Records mDuplicateArtifacts;
    Records mRemainingArtifacts;
    BaseContext* mStarBase;
    uint32_t mResetCounter = 0;
    uint32_t mDuplicateArtifactsSumLevel = 0;
    uint32_t mExpiringResetTimestamp = 0;
    uint32_t mSumCompensationLevels = 0;
    uint32_t mAdditionalCompensationArtifacts = 0;
    // Parts of an artifact arrived and were not shown yet; the base keeps it, nothing
    // clears it.
    bool mNewArtifactParts = false;
    protocol::Request mResetRequest{"mRequestHandle"};
};

}  // namespace gameAPI
