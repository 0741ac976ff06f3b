#pragma once
// The base's protections against the 22 artifact types: a level per type (0 none), the
// amplifying points that raise them, and the exchange options that earn points for
// resources, crystals, module parts or artifact parts. Levels, prices and options come
// from the "artifact_protection" document; only the own base lists options. Raising a
// level recalculates the base's "anti_artifacts" power. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/enum_list.h"
#include "core/event.h"
#include "core/live_object.h"
#include "core/plist/plist.h"

namespace game_logic::artifact_protection {
class ArtifactProtections;
}

namespace gameAPI {

class BaseContext;

// Scripts hold it by checked handle.
class ArtifactProtections : public event::Listener, public LiveObject {
public:
    static constexpr int32_t kNumTypes = 22;

#define QUV_EXCHANGE_OPTION_COST_TYPES(X) X(aptResource, 0) X(aptCrystal, 1) X(aptModule, 2) X(aptArtifact, 3)
    enum ExchangeOptionCostType : int32_t {
        QUV_EXCHANGE_OPTION_COST_TYPES(QUV_ENUMERATOR) numExchangeOptionCostType = 4
    };

    struct ExchangeOption {
        int32_t id = -1;
        int32_t costType = numExchangeOptionCostType;
        int32_t resourceType = 3;  // resources::numResourceTypes unless aptResource
        int32_t moduleTier = 3;    // Module::numTiers unless aptModule
        uint32_t costAmount = 0;
        uint32_t points = 0;
        bool used = false;
    };

    explicit ArtifactProtections(BaseContext* starBase = nullptr) : mStarBase(starBase) {}
    void onEvent(uint8_t, void*) override {}

    // False for a null record. Levels and points from it; on the own base also the
    // exchange options of the document, sorted by id, the record's used ones marked.
    bool load(const game_logic::artifact_protection::ArtifactProtections* info);

    uint32_t getNumAmplifyingPoints() const { return mAmplifyingPoints; }
    // 0 (asserted) for a type outside 0..21.
    uint32_t getProtectLevel(int32_t type) const;
    // The same without the assertion, for the power sums.
    int32_t getLevel(int32_t type) const;
    // The "bonus" of the current level; 0 at level 0.
    int32_t getProtectionValue(int32_t type) const;
    uint32_t getUpgradeCost(int32_t type) const;
    bool canUpgrade(int32_t type) const;
    bool upgrade(int32_t type);

    int32_t getNumExchangeOptions() const { return static_cast<int32_t>(mExchangeOptions.size()); }
    // Null (asserted "Invalid exchange option index!") outside the list.
    const ExchangeOption* getExchangeOption(int32_t index) const;
    bool isExchangeOptionAvailable(int32_t index) const;
    // `parts`: "type|amount|type|amount..." naming the modules or artifacts that pay;
    // null or empty lets the check take parts from all of them.
    bool canUseExchangeOption(int32_t index, const char* parts) const;
    bool useExchangeOption(int32_t index, const char* parts);

    // Readers of "upgrade_infos".<type name>[level]; the empty element (asserted) when
    // missing.
    static plist::Elem getUpgradeInfo(int32_t type, uint32_t level);
    static uint32_t getInfo_maxLevel(int32_t type);
    static int32_t getInfo_protectionValue(int32_t type, uint32_t level);
    static int32_t getInfo_minHQLevel(int32_t type, uint32_t level);

private:
    struct Pair {
        int32_t type;
        int32_t amount;
    };
    static std::vector<Pair> parseParts(const char* parts);

    uint32_t mAmplifyingPoints = 0;
    uint32_t mLevels[kNumTypes] = {};
    BaseContext* mStarBase;
    std::vector<std::unique_ptr<ExchangeOption>> mExchangeOptions;
};

}  // namespace gameAPI
