#include "sources/gameAPI/logic/resources.h"

#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI::resources {

namespace {
constexpr const char* kNames[numResourceTypes] = {"titan", "energy", "antimatter"};
}

const char* getResourceName(int32_t resourceType) {
    return resourceType >= 0 && resourceType < numResourceTypes ? kNames[resourceType] : "";
}

int32_t getResourceTypeByName(const char* name) {
    if (!QUV_CHECK(name && *name)) return numResourceTypes;
    for (int32_t i = 0; i < numResourceTypes; ++i)
        if (strcmp(name, kNames[i]) == 0) return i;
    QUV_ASSERT(!"Unknown resource name!");
    return numResourceTypes;
}

int32_t toProtoResourceType(int32_t resourceType) {
    switch (resourceType) {
        case rtTitan: return 1;
        case rtEnergy: return 2;
        case rtAntimatter: return 4;
        default: QUV_ASSERT(!"Unknown resource type!"); return 0;
    }
}

int32_t fromProtoResourceType(int32_t protoType) {
    switch (protoType) {
        case 1: return rtTitan;
        case 2: return rtEnergy;
        case 4: return rtAntimatter;
        default: QUV_ASSERT(!"Unknown proto resource type!"); return numResourceTypes;
    }
}

int32_t getCrystalsForTime(int32_t seconds) {
    plist::Elem prices = cfg::get(cfg::docResources).get("finish_crystal_price");
    const double m = prices.get("minute_cost").getInt(1);
    const double h = prices.get("hour_cost").getInt(20);
    const double d = prices.get("day_cost").getInt(260);
    const double w = prices.get("week_cost").getInt(1000);
    if (seconds < 0) {
        QUV_ASSERT(seconds >= 0);
        return static_cast<int32_t>(m);
    }
    const double s = seconds;
    double price;
    if (seconds == 0) price = 0;
    else if (seconds <= 60) price = m;
    else if (seconds <= 3600) price = m + (h - m) / 3540.0 * (s - 60);
    else if (seconds <= 86400) price = h + (d - h) / 82800.0 * (s - 3600);
    else price = d + (w - d) / 518400.0 * (s - 86400);
    return static_cast<int32_t>(price);
}

int32_t getCrystalsForResources(int32_t resourceType, int32_t resourceCount) {
    if (resourceType < 0) resourceType = numResourceTypes;
    if (!QUV_CHECK(resourceType < numResourceTypes && resourceCount >= 0)) return -1;
    const int32_t count = resourceCount;
    if (count == 0) return 0;
    plist::Elem arrayElem = cfg::get(cfg::docResourceCrystals)
                                .get(resourceType == rtAntimatter ? "antimatter_crystals" : "resource_crystals");
    if (!QUV_CHECK(arrayElem.getNumElems() > 0)) return -1;
    plist::Elem rows = arrayElem;
    const int n = rows.getNumElems();
    int i = 0;
    while (i < n && rows.getAt(i).get("resource_count").getInt(0) <= count) ++i;
    const int lower = i - 1 > 0 ? i - 1 : 0;
    const int upper = i >= n - 1 ? n - 1 : i;
    if (lower == upper) return rows.getAt(lower).get("crystal_cost").getInt(0);
    const float r0 = static_cast<float>(rows.getAt(lower).get("resource_count").getInt(0));
    const float crysMin = static_cast<float>(rows.getAt(lower).get("crystal_cost").getInt(0));
    const float r1 = static_cast<float>(rows.getAt(upper).get("resource_count").getInt(0));
    const float crysMax = static_cast<float>(rows.getAt(upper).get("crystal_cost").getInt(0));
    if (!QUV_CHECK(crysMax > crysMin)) return -1;
    const float step = (r1 - r0) / (crysMax - crysMin);
    return static_cast<int32_t>((static_cast<float>(count) - r0) / step + crysMin + 0.5f);
}

InstantPrice getInstantPrice(int32_t seconds, int32_t resourceType, int32_t cost, int32_t held) {
    InstantPrice price{getCrystalsForTime(seconds), cost};
    if (held < cost) {
        price.crystals += getCrystalsForResources(resourceType, cost - held);
        price.spent = held;
    }
    return price;
}

int32_t getResourcePackResourceType(const char* packName) {
    plist::Elem pack = packName ? cfg::get(cfg::docResourcePackShop).get(packName) : plist::Elem();
    CFG_CHECK_VALID(pack, "attr.isValid()");
    return getResourceTypeByName(pack.get("resource").getString(""));
}

}  // namespace gameAPI::resources
