#pragma once

#include <cstdint>

#include "core/containers/simple_string.h"
#include "graphics/3d/math3d.h"

// Bind pose of one bone.
struct ModelBone {
    int32_t parent = 0;
    simple_string<32> name;
    math3d::Vec3 pos;
    math3d::Quat orient;
};
