#pragma once
// A place on the battle grid in cells: the centre of a square footprint of `size` cells.
// Its owner keeps it current; others hold it by a checked reference (LiveObject).

#include <cstdint>

#include "core/live_object.h"

class GamePosition : public LiveObject {
public:
    float x = -1.f;
    float y = -1.f;
    int32_t size = 1;
};
