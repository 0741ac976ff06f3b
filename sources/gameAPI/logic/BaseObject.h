#pragma once
// What a star base owns on its map or in its timers: buildings, processes, garbage and
// decorations. Objects named in user actions carry a UID from one process-wide counter,
// which the star base sets from the server's numbering when it loads a base.

#include <cstdint>

namespace gameAPI {

class BaseContext;

// A map cell; records and actions carry it minus 2 on each axis.
struct vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

// The cell of `position` as records and actions carry it (whole cells, minus 2). False,
// with a logged error, for a position no int32 cell holds (NaN, infinity, out of range).
bool serverCell(const vec2& position, int32_t& x, int32_t& y);

class BaseObject {
public:
    enum ObjectType : int32_t { otBuilding = 0, otProcess = 1, otGarbage = 2, otDecoration = 3 };

    explicit BaseObject(BaseContext* starBase);
    virtual ~BaseObject() = default;
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;

    virtual int32_t getObjectType() const = 0;
    BaseContext* getStarBase() const { return mStarBase; }

protected:
    BaseContext* mStarBase;
};

class BaseObjectUID : public BaseObject {
public:
    // uid 0 takes the next value of the counter.
    BaseObjectUID(int32_t uid, BaseContext* starBase);

    virtual bool hasDrone() const = 0;
    virtual int32_t droneUID() const = 0;

    int32_t getUID() const { return mUID; }

    // The process-wide counter: raised before each use.
    static int32_t nextUID();
    static int32_t getUIDCounter();
    static void setUIDCounter(int32_t value);

protected:
    int32_t mUID;
};

}  // namespace gameAPI
