#pragma once
// The ground a star base is drawn on: the selected surface and the ones bought, the
// crystal prices of the "backgrounds" document, and the names the landscape loads by.
// A record inside its star base that scripts hold by checked handle. Main thread only.

#include <cstdint>

#include "core/enum_list.h"
#include "core/live_object.h"

namespace game_logic::profile_data {
class StarBase;
}

namespace gameAPI {

class BaseContext;

class Surfaces : public LiveObject {
public:
#define QUV_SURFACE_TYPES(X) \
    X(surfaceDefault, 0)     \
    X(surfaceCrystals, 1)    \
    X(surfaceWinter, 2)      \
    X(surfaceLava, 3)        \
    X(surfaceDesert, 4)      \
    X(surfaceSpace, 5)
    enum Type : int32_t { QUV_SURFACE_TYPES(QUV_ENUMERATOR) numSurfaces = 6 };

    explicit Surfaces(BaseContext* starBase) : mStarBase(starBase) {}

    // The selection and the purchases of a star-base record; bad values are reported
    // and left out.
    void load(const game_logic::profile_data::StarBase& record);

    bool canPurchase(int32_t type) const;
    bool isPurchased(int32_t type) const;
    // Takes the price, queues "purchase_background"; the selection stays.
    void purchase(int32_t type);
    bool canSetSurface(int32_t type) const { return isPurchased(type); }
    int32_t getCurrentSurfaceType() const { return mSelected; }
    int32_t getCurrentSurfaceTypeForLoad(bool forSpace) const { return forSpace ? surfaceSpace : mSelected; }
    // Selects a bought surface and queues "set_background_id".
    void setCurrentSurfaceType(int32_t type);
    // The base's new-year flag; false without a base.
    bool isNewYear() const;
    // A surface granted by the server (an offer's synchronisation).
    void markPurchased(int32_t type);

    // "" (reported) for a type outside 0..5.
    static const char* getTypeName(int32_t type);
    // numSurfaces (asserted) for a missing or unknown name.
    static int32_t getTypeByName(const char* name);
    // The crystal price; 0 (reported) when the type or its entry is missing.
    static int32_t getCost(int32_t type);

private:
    int32_t mSelected = surfaceDefault;
    bool mPurchased[numSurfaces] = {true, false, false, false, false, false};
    BaseContext* mStarBase;
};

}  // namespace gameAPI
