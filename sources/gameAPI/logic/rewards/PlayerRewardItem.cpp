#include "sources/gameAPI/logic/rewards/PlayerRewardItem.h"

#include <algorithm>
#include <cstdint>

#include "core/prerequisites.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/tools/duration.h"

namespace gameAPI {

namespace {

constexpr const char* kCrystalsReason = "compensation";

void addResourceItem(BaseContext& starBase, int32_t resourceType, const PlayerRewardItem& item) {
    if (starBase.isDeveloper()) return;
    if (!QUV_CHECK_AS(starBase.canChange(), "canChange()")) return;
    int32_t amount = item.getCount();
    if (item.isPercent() && resourceType != resources::rtAntimatter) {
        const double share = starBase.getResourceCapacity(resourceType) * (item.getCount() * 0.01);
        amount =
            static_cast<int32_t>(std::clamp(share, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    }
    // Cuts antimatter to the free space, spreads over the storages and tells the scripts.
    starBase.addResource(resourceType, amount, false);
}

}  // namespace

PlayerRewardItem::PlayerRewardItem() = default;
PlayerRewardItem::~PlayerRewardItem() = default;

PlayerRewardItem::PlayerRewardItem(const PlayerRewardItem& other) : LiveObject(other) { *this = other; }

PlayerRewardItem& PlayerRewardItem::operator=(const PlayerRewardItem& other) {
    if (this == &other) return *this;
    mVisualizationType = other.mVisualizationType;
    mType = other.mType;
    mCount = other.mCount;
    mIsPercent = other.mIsPercent;
    mModule = other.mModule ? std::make_unique<Module>(*other.mModule) : nullptr;
    mIsModuleRandom = other.mIsModuleRandom;
    mArtifactType = other.mArtifactType;
    mArtifactLevel = other.mArtifactLevel;
    mDronesDuration = other.mDronesDuration;
    mMiniBoost = other.mMiniBoost;
    mHeroCardType = other.mHeroCardType;
    mIsRandomHeroCard = other.mIsRandomHeroCard;
    mHeroCloneType = other.mHeroCloneType;
    mResourceWSType = other.mResourceWSType;
    return *this;
}

void PlayerRewardItem::load(const game_logic::rewards::RewardItem& info, BaseContext* starBase) {
    mVisualizationType = static_cast<int32_t>(info.visualization_type());
    mType = static_cast<int32_t>(info.type());
    mCount = static_cast<int32_t>(info.count());
    // Without the flag titan and energy are a percentage of the storage.
    mIsPercent = !info.is_absolute();

    if (!mModule && info.has_module()) {
        auto module = std::make_unique<Module>();
        if (module->loadFromReward(&info.module())) {
            mModule = std::move(module);
            mIsModuleRandom = info.module().is_random();
        }
    }
    if (info.has_artifact_type()) {
        const int32_t artifact = static_cast<int32_t>(info.artifact_type()) - 1;
        mArtifactType = QUV_CHECK_AS(artifact >= 0 && artifact < Artifact::numTypes, "artifactType < numTypes")
                            ? artifact
                            : kNoArtifactType;
    }
    if (info.has_mini_boost_type()) mMiniBoost = MiniBoosts::keyOfType(static_cast<int32_t>(info.mini_boost_type()));
    if (info.has_drones_duration()) mDronesDuration = game_tools::parseDuration(info.drones_duration().c_str());
    if (info.has_hero_card()) {
        const auto& card = info.hero_card();
        if (card.has_hero_type()) mHeroCardType = Hero::typeFromProto(static_cast<int32_t>(card.hero_type()));
        if (card.has_is_random() && card.is_random()) mIsRandomHeroCard = true;
    }
    if (info.has_hero_clone_type()) mHeroCloneType = Hero::typeFromProto(static_cast<int32_t>(info.hero_clone_type()));
    if (info.has_artifact_level()) mArtifactLevel = static_cast<int32_t>(info.artifact_level()) + 1;
    if (mType == RESOURCE_WITHOUT_STORAGE && info.has_resource_ws_type()) {
        mResourceWSType = ResourceWS::fromWire(static_cast<int32_t>(info.resource_ws_type()));
        if (starBase && mResourceWSType == ResourceWS::RED_CREDITS)
            starBase->getVip().applyBonus(mCount, Vip::vbReceivingRedCredits);
        else if (starBase && mResourceWSType == ResourceWS::BLUE_CREDITS)
            starBase->getVip().applyBonus(mCount, Vip::vbReceivingBlueCredits);
    }
}

void PlayerRewardItem::grant(BaseContext& starBase) const {
    // The event's base keeps only the crystals of a reward.
    if (starBase.isEventOwnMode()) {
        if (mType == CRYSTALS) starBase.addCrystals(mCount, kCrystalsReason);
        return;
    }
    switch (mType) {
        case ANTIMATTER:
            addResourceItem(starBase, resources::rtAntimatter, *this);
            break;
        case TITAN:
            addResourceItem(starBase, resources::rtTitan, *this);
            break;
        case ENERGY:
            addResourceItem(starBase, resources::rtEnergy, *this);
            break;
        case CRYSTALS:
            starBase.addCrystals(mCount, kCrystalsReason);
            break;
        case GOLD_NICK_NAME:
            starBase.setGoldNick();
            break;
        case MODULE: {
            // The server adds the module; the inventory asks for the new list.
            Inventory& inventory = starBase.getInventory();
            if (!inventory.isRequestPending() && !inventory.isPurchasePending()) inventory.requestCurrentModules();
            break;
        }
        case REINFORCEMENT:
            starBase.addForceUnits(mCount);
            break;
        case MINI_BOOST:
            starBase.getMiniBoosts().buy(starBase, mMiniBoost, false);
            break;
        case DRONES: {
            const int32_t endTime = static_cast<int32_t>(clock().getServerTimeCurrent()) + mDronesDuration;
            for (int32_t i = 0; i < mCount; ++i) starBase.getCurrentDrones().addAdditionalDron(endTime);
            break;
        }
        case HERO_CARDS:
            starBase.getHeroesInventory().addHeroCards(mHeroCardType, mCount);
            break;
        case HERO_CLONE:
            starBase.getHeroesInventory().addHero(mHeroCloneType);
            break;
        case RESOURCE_WITHOUT_STORAGE:
            if (mCount > 0 && mResourceWSType >= 0 && mResourceWSType < ResourceWS::numResourceWSTypes)
                starBase.getResourceWS().grant(mResourceWSType, static_cast<uint32_t>(mCount));
            break;
        default:
            break;  // medals, artifacts and offers arrive with the next profile
    }
}

}  // namespace gameAPI
