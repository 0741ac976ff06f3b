#include "sources/gameAPI/logic/shop/MiniBoosts.h"

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {

constexpr const char* kNames[] = {"",
                                  "ADDITIONAL_UNIT_PLACES",
                                  "UNITS_HELICOPTER",
                                  "GRAB_TITAN",
                                  "GRAB_ENERGY",
                                  "PROD_TITAN",
                                  "PROD_ENERGY",
                                  "DAMAGE_SPACE_MARINE",
                                  "DAMAGE_GRENADIER",
                                  "DAMAGE_RAIDER",
                                  "DAMAGE_LIGHT_ROBOT",
                                  "DAMAGE_ROBOMINE",
                                  "DAMAGE_HELICOPTER",
                                  "DAMAGE_BUGGY",
                                  "DEFENCE_PROTOPLASM_EMITTER",
                                  "DAMAGE_BATTLECRUISER",
                                  "DAMAGE_HEAVY_ROBOT",
                                  "DAMAGE_GATTLING_TOWER",
                                  "DAMAGE_ROCKET_LAUNCHER",
                                  "DAMAGE_MULTIROCKET",
                                  "DAMAGE_ANTIAIRCRAFT_TOWER",
                                  "DAMAGE_TESLA_TOWER",
                                  "DAMAGE_PLASMA_TOWER",
                                  "ACCELERATION_UNIT_PROD_TIME"};

bool defenderSide(int32_t protoType) { return protoType == 5 || protoType == 6 || protoType >= 17; }

plist::Elem boostInfo(const MiniBoosts::Key& key) {
    const int32_t type = MiniBoost::toProtoType(key);
    return cfg::get(cfg::docMiniBoosts).get("boosts").get(type > 0 ? MiniBoost::getName(type) : "");
}

}  // namespace

bool MiniBoost::fromProtoType(int32_t protoType, MiniBoosts::Key& key) {
    if (protoType == 1)
        key.paramType = 0;
    else if (protoType == 2)
        key.paramType = 1;
    else if (protoType == 3 || protoType == 4)
        key = {2, protoType - 3};
    else if (protoType == 5 || protoType == 6)
        key = {3, protoType - 5};
    else if (protoType >= 7 && protoType <= 16)
        key = {4, protoType - 7};
    else if (protoType >= 17 && protoType <= 22)
        key = {5, protoType - 1};
    else if (protoType == 23)
        key.paramType = 6;
    else {
        QUV_ASSERT(false);
        return false;
    }
    return true;
}

int32_t MiniBoost::toProtoType(const MiniBoosts::Key& key) {
    const int32_t target = key.subType;
    switch (key.paramType) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            if (target == 0 || target == 1) return 3 + target;
            break;
        case 3:
            if (target == 0 || target == 1) return 5 + target;
            break;
        case 4:
            if (target >= 0 && target <= 9) return 7 + target;
            break;
        case 5:
            if (target >= 16 && target <= 21) return target + 1;
            break;
        case 6:
            return 23;
        default:
            break;
    }
    QUV_ASSERT(false);
    return -1;
}

const char* MiniBoost::getName(int32_t protoType) {
    if (!QUV_CHECK_AS(protoType >= 1 && protoType <= 23, "false")) return "";
    return kNames[protoType];
}

MiniBoosts::Key MiniBoosts::keyOfType(int32_t protoType) {
    Key key{7, -1};
    MiniBoost::fromProtoType(protoType, key);
    return key;
}

void MiniBoosts::load(const google::protobuf::RepeatedPtrField<game_logic::mini_boosts::MiniBoost>& boosts,
                      const google::protobuf::RepeatedPtrField<game_logic::mini_boosts::MiniBoost>* attackerBoosts) {
    mEntries.clear();
    auto take = [this](const game_logic::mini_boosts::MiniBoost& boost) {
        if (!QUV_CHECK_AS(mEntries.canAdd(), "canAdd()")) return;
        Entry entry;
        entry.key = keyOfType(boost.type());
        entry.count = static_cast<int32_t>(boost.level()) + 1;
        entry.value = static_cast<int32_t>(boost.value());
        entry.endTime = boost.end_timestamp();
        mEntries.add(entry);
    };
    for (const auto& boost : boosts)
        if (!attackerBoosts || defenderSide(boost.type())) take(boost);
    if (attackerBoosts)
        for (const auto& boost : *attackerBoosts)
            if (!defenderSide(boost.type())) take(boost);
}

const MiniBoosts::Entry* MiniBoosts::find(const Key& key) const {
    for (const Entry& e : mEntries)
        if (e.key == key) return &e;
    return nullptr;
}

int32_t MiniBoosts::getActiveValue(const Key& key) const {
    const Entry* e = find(key);
    return e ? e->value : 0;
}

int32_t MiniBoosts::getActiveEndTime(const Key& key) const {
    const Entry* e = find(key);
    return e ? static_cast<int32_t>(e->endTime) : 0;
}

void MiniBoosts::refreshCapacity(BaseContext& starBase, int32_t paramType) {
    if (paramType != 0) return;
    starBase.updateStarPortsCapacity();
}

int32_t MiniBoosts::getDuration(const Key& key) {
    plist::Elem attr = boostInfo(key).get("duration");
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return 0;
    return cfg::getDuration(attr);
}

int32_t MiniBoosts::getValue(const Key& key) {
    plist::Elem attr = boostInfo(key).get("level_info").getAt(0).get("value");
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return 0;
    return attr.getInt(0);
}

int32_t MiniBoosts::getPrice(const Key& key, int32_t level) {
    return boostInfo(key).get("level_info").getAt(level).get("crystals_price").getInt(0);
}

int32_t MiniBoosts::getMinHQLevel() { return cfg::get(cfg::docMiniBoosts).get("mini_boost_min_hq_level").getInt(1); }

bool MiniBoosts::buy(BaseContext& starBase, const Key& key, bool paid) {
    // The entry the look-ups see: the first of the key.
    Entry* active = nullptr;
    for (Entry& e : mEntries) {
        if (!(e.key == key)) continue;
        active = &e;
        break;
    }
    const ScriptArg keyArgs[] = {ScriptArg::i(key.paramType), ScriptArg::i(key.subType)};
    // Checked before the payment: a boost the list cannot hold is not paid for.
    if (!active && !QUV_CHECK_AS(mEntries.canAdd(), "canAdd()")) {
        starBase.callScript("onBuyMiniboost", {keyArgs[0], keyArgs[1]});
        return false;
    }
    if (paid) {
        if (!starBase.addCrystals(-getPrice(key, active ? active->count : 0), "buy mini boost")) {
            starBase.callScript("onBuyMiniboost", {keyArgs[0], keyArgs[1]});
            return false;
        }
        if (key.paramType != 1)
            actions::own("mini_boost_buy", {actions::Param("mini_boost_type", MiniBoost::toProtoType(key))});
    }
    const int32_t duration = getDuration(key);
    if (active) {
        active->endTime += static_cast<uint32_t>(duration);
    } else {
        Entry entry;
        entry.key = key;
        entry.count = 1;
        entry.value = getValue(key);
        entry.endTime = static_cast<uint32_t>(clock().getServerTimeCurrent() + duration);
        mEntries.add(entry);
    }
    refreshCapacity(starBase, key.paramType);
    starBase.callScript("onChangeResourcesCount");
    starBase.callScript("onBuyMiniboost", {keyArgs[0], keyArgs[1]});
    return true;
}

}  // namespace gameAPI
