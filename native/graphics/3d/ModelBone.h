#pragma once

#include <cstdint>

#include "math3d.h"
#include "simple_string.h"

// Bind pose of one bone.
struct ModelBone {
    int32_t parent = 0;
    simple_string<32> name;
    math3d::Vec3 pos;
    math3d::Quat orient;
};
