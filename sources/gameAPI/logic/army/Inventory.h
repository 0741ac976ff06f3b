#pragma once
// The modules of a base with their purchases and summons; and its artifacts as the
// base's update uses them: levels and upgrade end times, with an optional listener told
// when an upgrade is over.

#include <cstdint>
#include <string>
#include <vector>

#include "core/live_object.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/army/ModulesSupplyPacks.h"
#include "sources/gameAPI/protocol/request.h"

namespace game_logic::modules {
class ModulesSummon;
class PlayerModules;
}  // namespace game_logic::modules

namespace gameAPI {

class BaseContext;

class UpgradeListener {
public:
    virtual ~UpgradeListener() = default;
    virtual void onModuleUpgraded(int32_t type, int32_t tier) = 0;
    virtual void onArtifactUpgraded(int32_t type) = 0;
};

// The module collection of one base: owns its modules (kept by tier, then level, both
// descending), the three module slots of each hero type and the active module of every
// other type; runs the player's module operations (applied at once, reported as user
// actions in the own mode), the requests of the current modules and of purchases, and
// the free module summons with their refill timer. Scripts hold it by checked handle, so
// that one kept past its base is refused.
class Inventory : public Module::Listener, public LiveObject {
public:
    static constexpr int32_t kHeroTypes = 3;
    static constexpr uint32_t kHeroSlots = 3;

    // One slot of the last purchase's content.
    struct BoughtSlot {
        int32_t type = ModulesSupplyPacks::numSlotTypes;
        int32_t moduleType = Module::numTypes;
        int32_t moduleTier = Module::numTiers;
        int32_t heroType = kHeroTypes;
        int32_t heroCardCount = 0;
    };

    explicit Inventory(BaseContext* starBase);
    ~Inventory() override;
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    bool load(const game_logic::modules::PlayerModules* info);
    void clear();

    int32_t getNumModules() const { return static_cast<int32_t>(mModules.size()); }
    Module* getModule(uint32_t index) const;
    int32_t getNumModulesByTier(int32_t tier) const;
    Module* getModuleByTier(int32_t tier, uint32_t index) const;
    Module* getModuleByTypeAndTier(int32_t type, int32_t tier) const;
    Module* getActiveModuleByType(int32_t type) const;
    Module* getModuleFromHero(int32_t heroType, uint32_t slot) const;
    bool contains(const Module* module) const;

    bool canActivateModule(const Module* module) const;
    bool activateModule(Module* module);
    bool activateModuleToHero(Module* module, int32_t heroType, uint32_t slot);
    bool canDeactivateModule(const Module* module) const;
    bool deactivateModule(Module* module);
    bool startUpgrade(int32_t type, int32_t tier);
    // Refused unless an upgrade of that module runs.
    bool finishNowUpgrade(int32_t type, int32_t tier);
    bool sellModuleParts(int32_t type, int32_t tier);
    bool setModulePlayerSeen(int32_t type, int32_t tier);
    bool isModuleUpgrading(int32_t type, int32_t tier) const;
    int32_t getNumUpgradingModules();
    int32_t getUpgradingModuleByIndex(int32_t index) const;
    bool isNeedHUDNotification() const;
    void clearNeedHUDNotification() { mNeedHUDNotification = false; }
    int32_t getHealthBuildingsBonus() const;
    // Completes every upgrade whose end time has come (the base's update).
    void completeUpgrades(int64_t now);

    // Requests: at most one of the modules and one purchase pending; a purchase pays only
    // once its request is queued.
    bool requestCurrentModules();
    bool isRequestPending() const { return mModulesRequest.isPending(); }
    bool isPurchasePending() const { return mPurchase.isPending(); }
    bool canBuySupplyPack(const char* pack, bool isModuleTutorial) const;
    bool buySupplyPack(const char* pack, bool isModuleTutorial);
    bool canBuyModule(int32_t cost, const char* resource) const;
    // A module by its instance name, or a random one of a safe, paid in crystals or the
    // named resource.
    bool buyModule(const char* instanceName, int32_t count, int32_t cost, const char* resource);
    bool buyRandomModule(int32_t safeId, int32_t cost, const char* resource);
    bool buyFreeRandomModule();
    static int32_t getModulePackItemGuaranteeTier(int32_t tier, int32_t itemIndex);

    // Free and advertisement summons.
    bool isFreeSummonEnabled() const { return mFreeSummonEnabled; }
    void setFreeSummonEnabled(bool enabled) { mFreeSummonEnabled = enabled; }
    int32_t getFreeModulesNum() const { return mFreeModulesNum; }
    bool canBuyModuleFree() const { return mFreeSummonEnabled && mFreeModulesNum > 0; }
    bool buyModuleFree();
    bool canBuyModuleAds() const;
    bool buyModuleAds();
    // The player's payer flag of the profile, which can close the advertisement summons.
    void setPayer(bool payer) { mPayer = payer; }
    uint32_t getNextFreeTime() const { return mNextFreeTime; }
    float getSecondsToFree() const { return mSecondsToFree; }
    // The free-summon timer of the profile: the next refill after now and the summons left.
    void loadSummons(const game_logic::modules::ModulesSummon& info, int64_t now);
    // The summon clock of the base's update.
    void updateFreeSummons(float x, int64_t now);

    // The last purchase's content.
    int32_t getBoughtSupplyPackSlotsNum() const { return static_cast<int32_t>(mLastBoughtSupplyPackSlots.size()); }
    int32_t getSupplyPackSlotType(int32_t index) const;
    Module* getSupplyPackSlotModule(int32_t index) const;
    int32_t getSupplyPackSlotHeroCardsType(int32_t index) const;
    int32_t getSupplyPackSlotHeroCardsCount(int32_t index) const;

    // Server answers as event 80 hands them over; also the way in for outside bytes.
    // False (asserted) when the body does not read or does not load.
    bool applyModulesAnswer(const void* data, uint32_t size);
    bool applyPurchaseAnswer(const void* data, uint32_t size);

    void onModuleUpgradeFinished(int32_t type, int32_t tier) override;

private:
    void insert(Module* module);
    void addAction(const char* name, const Module& module) const;
    void recalculatePower(const char* group);
    bool validSlotIndex(int32_t index) const;
    bool sendPurchase(const std::string& url, const gs_protocol::KeyValues& params);
    bool buyModuleForResource(int32_t cost, const char* resource, const char* request,
                              const gs_protocol::KeyValues& params);
    void pay(int32_t cost, const char* resource);

    BaseContext* mStarBase;
    std::vector<Module*> mModules;
    Module* mHeroSlots[kHeroTypes][kHeroSlots] = {};
    protocol::Request mModulesRequest{"mRequestHandle"};
    protocol::Request mPurchase{"mBuySupplyPackRequestHandle"};
    std::vector<BoughtSlot> mLastBoughtSupplyPackSlots;
    bool mNeedHUDNotification = false;
    bool mFreeSummonEnabled = false;
    int32_t mFreeModulesNum = 0;
    uint32_t mNextFreeTime = 0;
    float mSecondsToFree = 0.0f;
    bool mAdSummonEnabled = false;
    bool mAdSummonEnabledForPayers = false;
    bool mPayer = false;
    std::vector<int32_t> mUpgradingModulesCache;
};

}  // namespace gameAPI
