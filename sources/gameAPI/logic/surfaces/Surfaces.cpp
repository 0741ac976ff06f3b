#include "sources/gameAPI/logic/surfaces/Surfaces.h"

#include <cstring>

#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/StarBaseFlags.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {

constexpr cfg::Document kBackgrounds = static_cast<cfg::Document>(36);  // "backgrounds"

// The desert shares the default's ground and price.
constexpr const char* kTypeNames[Surfaces::numSurfaces] = {"landscape_default", "landscape_moon",
                                                           "landscape_winters", "landscape_mars",
                                                           "landscape_default", "landscape_space"};
constexpr const char* kPriceKeys[Surfaces::numSurfaces] = {"native", "moon", "winter", "mars", "native", "space"};

bool validType(int32_t type, const char* text) { return QUV_CHECK_AS(type >= 0 && type < Surfaces::numSurfaces, text); }

}  // namespace

void Surfaces::load(const game_logic::profile_data::StarBase& record) {
    for (uint32_t purchased : record.purchased_surfaces())
        if (QUV_CHECK_AS(purchased < numSurfaces, "purchasedSurface < numSurfaces")) mPurchased[purchased] = true;
    const uint32_t selected = record.selected_surface();
    if (QUV_CHECK_AS(selected < numSurfaces, "selectedSurface < numSurfaces"))
        mSelected = static_cast<int32_t>(selected);
}

const char* Surfaces::getTypeName(int32_t type) {
    return validType(type, "type < numSurfaces") ? kTypeNames[type] : "";
}

int32_t Surfaces::getTypeByName(const char* name) {
    for (int32_t type = 0; name && type < numSurfaces; ++type)
        if (strcmp(kTypeNames[type], name) == 0) return type;
    QUV_ASSERT(!"Unknown surface type name!");
    return numSurfaces;
}

int32_t Surfaces::getCost(int32_t type) {
    if (!validType(type, "surfaceType < numSurfaces")) return 0;
    const plist::Elem cost = cfg::get(kBackgrounds).get(kPriceKeys[type]).get("cost");
    if (!CFG_CHECK_VALID(cost, "costElem.isValid()")) return 0;
    return cost.getInt(0);
}

bool Surfaces::isPurchased(int32_t type) const {
    return validType(type, "surfaceType < numSurfaces") && mPurchased[type];
}

bool Surfaces::canPurchase(int32_t type) const {
    if (!validType(type, "surfaceType < numSurfaces")) return false;
    if (mPurchased[type] || !mStarBase || mStarBase->getMode() != BaseContext::modeOwn) return false;
    return mStarBase->hasCrystals(getCost(type));
}

void Surfaces::purchase(int32_t type) {
    if (!QUV_CHECK_AS(canPurchase(type), "can")) return;
    mStarBase->addCrystals(-getCost(type), "purchase surface");
    actions::own("purchase_background", {actions::Param("background_id", type)});
    mPurchased[type] = true;
}

void Surfaces::setCurrentSurfaceType(int32_t type) {
    if (!validType(type, "surfaceType < numSurfaces")) return;
    if (!QUV_CHECK_AS(mPurchased[type], "can")) return;
    mSelected = type;
    actions::own("set_background_id", {actions::Param("background_id", type)});
}

bool Surfaces::isNewYear() const { return mStarBase && mStarBase->getFlags().getInfo_isNewYear(); }

void Surfaces::markPurchased(int32_t type) {
    if (validType(type, "surfaceType < numSurfaces")) mPurchased[type] = true;
}

}  // namespace gameAPI
