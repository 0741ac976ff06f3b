#include "sources/gameAPI/logic/StarBaseView.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace gameAPI {

namespace {

// Sorted by name: looked up by binary search.
constexpr ScriptCallback kCallbacks[] = {
    {"onAccountServiceHasConnectedBase", ""},
    {"onAdditionalDroneGainedTarget", "ii"},
    {"onArtifactListUpdated", "b"},
    {"onArtifactUpgradeFinished", "i"},
    {"onBattleTimerSecondsChanged", "i"},
    {"onBuildingCreated", "i"},
    {"onBuildingExpired", "i"},
    {"onBuyMiniboost", "ii"},
    {"onChangeResourcesCount", ""},
    {"onCorpMassacreLoaded", "b"},
    {"onCorpWarsLoaded", "b"},
    {"onCorporationChanged", ""},
    {"onCouponApplyResult", "it"},
    {"onCrystalsChange", "it"},
    {"onCurrentDuelStateLoaded", "bb"},
    {"onDecorationSold", "i"},
    {"onDefenseModeWaveStarted", "ii"},
    {"onDronesStateChanged", ""},
    {"onDuelHistoryLoaded", "b"},
    {"onExpChanged", ""},
    {"onFinishAdvisor", "i"},
    {"onGarbageRemoved", "i"},
    {"onHeroLevelUpCancel", "i"},
    {"onHeroLevelUpComplete", "i"},
    {"onHeroLevelUpStarted", "i"},
    {"onHeroRepairCallback", "i"},
    {"onHireAdvisor", "i"},
    {"onLoadingAttackFinish", ""},
    {"onLoadingAttackStart", ""},
    {"onMassacreRatingLoaded", "pb"},
    {"onMercenariesCooldownExpired", "i"},
    {"onMineAntimatterStart", "i"},
    {"onMineAntimatterStop", "i"},
    {"onMineBoostFinished", "i"},
    {"onMineBoostStarted", "i"},
    {"onMiniBoostFinished", "ii"},
    {"onMissionsLoaded", ""},
    {"onModuleInventoryUpdated", "b"},
    {"onModuleUpgradeFinished", "ii"},
    {"onPlayerMassacreLoaded", "b"},
    {"onProductionTechsCompete", "i"},
    {"onProductionTechsFinish", "i"},
    {"onProductionTechsStart", "i"},
    {"onProductionTroopCompete", "i"},
    {"onProductionTroopsFinish", "i"},
    {"onProductionTroopsStart", "i"},
    {"onPurchaseFailed", "t"},
    {"onPurchaseStart", "t"},
    {"onPurchaseSuccess", "t"},
    {"onRankChanged", ""},
    {"onRemoveAdditionalDrone", "i"},
    {"onSecretKeyInvalidated", "t"},
    {"onSecretKeyObtained", "ti"},
    {"onSecretKeyValidated", "tii"},
    {"onSpawnAdditionalDron", "i"},
    {"onStarshipUpgradeComplete", "ii"},
    {"onStarshipUpgradeStart", "ii"},
    {"onTechAddedToProduction", "iii"},
    {"onTechUpgradeStarted", "ii"},
    {"onUnitAddedToProduction", "iii"},
    {"onUnitUpgradeStarted", "ii"},
    {"onUnitsRecreationFinish", "b"},
    {"onUnlockResearchStarted", "i"},
    {"onUpdatePower", ""},
    {"onUpgradeCancel", "i"},
    {"onUpgradeComplete", "i"},
    {"onVideoPackFinished", "t"},
    {"onVipLevelUp", ""},
    {"onWarGamesLoaded", "b", ScriptCallback::kGlobal},
    {"onWarRatingLoaded", "pb"},
};

constexpr bool sortedByName() {
    for (size_t i = 1; i < std::size(kCallbacks); ++i)
        if (std::string_view(kCallbacks[i - 1].name) >= std::string_view(kCallbacks[i].name)) return false;
    return true;
}
static_assert(sortedByName(), "script callbacks must stay sorted and unique");

char kindLetter(ScriptArg::Kind kind) {
    switch (kind) {
        case ScriptArg::kInt: return 'i';
        case ScriptArg::kUInt: return 'u';
        case ScriptArg::kText: return 't';
        case ScriptArg::kBool: return 'b';
        case ScriptArg::kTree: return 'p';
    }
    return '?';
}

}  // namespace

std::span<const ScriptCallback> starBaseCallbacks() { return kCallbacks; }

const ScriptCallback* findStarBaseCallback(std::string_view name) {
    const auto it = std::lower_bound(std::begin(kCallbacks), std::end(kCallbacks), name,
                                     [](const ScriptCallback& c, std::string_view n) { return c.name < n; });
    return it != std::end(kCallbacks) && it->name == name ? it : nullptr;
}

bool matchesCallback(const ScriptCallback& callback, std::initializer_list<ScriptArg> args) {
    if (std::strlen(callback.args) != args.size()) return false;
    const char* kind = callback.args;
    for (const ScriptArg& arg : args)
        if (kindLetter(arg.kind) != *kind++) return false;
    return true;
}

NullStarBaseView& nullStarBaseView() {
    static NullStarBaseView view;
    return view;
}

}  // namespace gameAPI
