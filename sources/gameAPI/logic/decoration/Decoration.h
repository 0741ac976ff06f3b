#pragma once
// Ornaments bought for crystals and placed on a base; no part in battle. The base owns
// at most 64; each adds itself to the base's list and leaves it when deleted.

#include <cstdint>

#include "core/live_object.h"
#include "sources/gameAPI/logic/BaseObject.h"

namespace gameAPI {

// Held by scripts through checked handles (LiveObject): a sold decoration is refused,
// never read.
class Decoration : public BaseObjectUID, public LiveObject {
public:
    static constexpr int32_t numDecorationTypes = 28;

    Decoration(int32_t uid, BaseContext* starBase, int32_t type);
    ~Decoration() override;

    int32_t getObjectType() const override { return otDecoration; }
    bool hasDrone() const override { return false; }
    int32_t droneUID() const override { return -1; }

    static Decoration* buy(int32_t type, BaseContext* starBase, const vec2& position);
    static Decoration* set(int32_t type, BaseContext* starBase, const vec2& position);

    bool setPosition(const vec2& position);
    // Own base only (logged otherwise): the refund, the server told, the object deleted.
    bool sell();
    bool tutor_sell();
    bool dev_setPosition(const vec2& position);
    // Placement at load, without an action.
    void place(const vec2& position) { mPosition = position; }

    int32_t getDecorationType() const { return mType; }
    const vec2& getPosition() const { return mPosition; }
    // Every decoration can be sold; the scripts ask the class as well as an object.
    static bool canSell() { return true; }
    const char* getTypeName() const { return getTypeName(mType); }
    static const char* getTypeName(int32_t type);
    // The same for the scripts: a type outside the list is asserted and named "".
    static const char* getTypeNameChecked(int32_t type);
    // numDecorationTypes, asserted, for a name that is none of them.
    static int32_t getTypeByName(const char* name);
    static int32_t getInfo_costCrystalsCount(int32_t type);
    static int32_t getInfo_maxCount(int32_t type, int32_t headquartersLevel);

private:
    static Decoration* placeNew(int32_t type, BaseContext* starBase, const vec2& position, const char* action);

    int32_t mType;
    vec2 mPosition;
};

}  // namespace gameAPI
