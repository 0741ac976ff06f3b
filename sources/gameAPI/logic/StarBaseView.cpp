#include "sources/gameAPI/logic/StarBaseView.h"

namespace gameAPI {

namespace {

// Sorted by name: looked up by binary search.
constexpr ScriptCallback kCallbacks[] = {
    {"getBattleAliveUnitsString", "", ScriptCallback::kGlobal},
    {"getBattleAnalyticsString", "", ScriptCallback::kGlobal},
    {"onAccountServiceHasConnectedBase", ""},
    {"onAdditionalDroneGainedTarget", "ii"},
    {"onArtifactListUpdated", "b"},
    {"onArtifactUpgradeFinished", "i"},
    {"onBattleTimerSecondsChanged", "i"},
    {"onBuildingCreated", "i"},
    {"onBuildingExpired", "i"},
    {"onBuyCardPack", ""},
    {"onBuyMiniboost", "ii"},
    {"onChangeAccountInfo", ""},
    {"onChangePlayerLeague", ""},
    {"onChangeResourcesCount", ""},
    {"onCorpMassacreLoaded", "b"},
    {"onCorpWarsLoaded", "b"},
    {"onCorporationChanged", ""},
    {"onCorporationCrystalsChanged", "i"},
    {"onCorporationExpChanged", ""},
    {"onCorporationLevelChanged", ""},
    {"onCorporationsLeagueRatingResponse", "b"},
    {"onCorporationsRatingResponse", "b"},
    {"onCountryRatingResponse", "b"},
    {"onCouponApplyResult", "it"},
    {"onCrystalsChange", "it"},
    {"onCurrentDuelStateLoaded", "bb"},
    {"onDecorationSold", "i"},
    {"onDefenseModeWaveStarted", "ii"},
    {"onDronesStateChanged", ""},
    {"onDuelHistoryLoaded", "b"},
    {"onExpChanged", ""},
    {"onFinishAdvisor", "i"},
    {"onForceDebriefingVideoCallback", "i"},
    {"onGarbageRemoved", "i"},
    {"onGlobalRatingResponse", "b"},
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
    {"onPlayerProfileResponse", "b"},
    {"onPlayerRequestResponse", "b"},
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
    {"onRecruitingBoardStateResponse", "b"},
    {"onRemoveAdditionalDrone", "i"},
    {"onRewardsLoaded", "b"},
    {"onSecretKeyInvalidated", "t"},
    {"onSecretKeyObtained", "ti"},
    {"onSecretKeyValidated", "tii"},
    {"onSpawnAdditionalDron", "i"},
    {"onStarshipUpgradeComplete", "ii"},
    {"onStarshipUpgradeStart", "ii"},
    {"onStrongestTopDuelResponse", "b"},
    {"onStrongestTopListResponse", "b"},
    {"onTechAddedToProduction", "iii"},
    {"onTechUpgradeStarted", "ii"},
    {"onUnitAddedToProduction", "iii"},
    {"onUnitUpgradeStarted", "ii"},
    {"onUnitsRecreationFinish", "b"},
    {"onUnlockResearchStarted", "i"},
    {"onUpdatePower", ""},
    {"onUpgradeCancel", "i"},
    {"onUpgradeComplete", "i"},
    {"onVideoAdAvailabilityChange", "i"},
    {"onVideoForFastConstructionCallback", "i"},
    {"onVideoForFreeModulesCallback", "i"},
    {"onVideoForLuckyWheelCallback", "i"},
    {"onVideoForMultiplicationOfMedalsAndPointsCallback", "i"},
    {"onVideoForMultiplicationOfResourcesCallback", "i"},
    {"onVideoForPowerUpArmyInBattleCallback", "i"},
    {"onVideoForRestoreHeroesInBattleCallback", "i"},
    {"onVideoPackFinished", "t"},
    {"onVipLevelUp", ""},
    {"onWarGamesLoaded", "b", ScriptCallback::kGlobal},
    {"onWarRatingLoaded", "pb"},
};

static_assert(sortedByName(kCallbacks), "script callbacks must stay sorted and unique");

}  // namespace

std::span<const ScriptCallback> starBaseCallbacks() { return kCallbacks; }

const ScriptCallback* findStarBaseCallback(std::string_view name) { return findCallback(kCallbacks, name); }

NullStarBaseView& nullStarBaseView() {
    static NullStarBaseView view;
    return view;
}

}  // namespace gameAPI
