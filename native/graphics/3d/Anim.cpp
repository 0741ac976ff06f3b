#include "graphics/3d/Anim.h"

#include <cmath>
#include <cstring>

#include "core/quv_log.h"

Anim* Anim::create(const char* name, uint32_t numFrames, uint32_t numJoints, std::vector<JointPose>&& frames,
                   uint32_t fileFrameRate) {
    if (name && strlen(name) >= 32) {
        QUV_LOG_ERROR("Fail to create anim! Name '%s' is too long!\n", name);
        return nullptr;
    }
    if (!name || !*name || numFrames == 0 || numJoints == 0 || frames.size() != size_t(numFrames) * numJoints ||
        fileFrameRate == 0) {
        QUV_LOG_ERROR("Fail to create anim! Param is invalid!\n");
        return nullptr;
    }
    Anim* anim = new Anim();
    anim->mName = name;
    anim->mNumFrames = numFrames;
    anim->mNumJoints = numJoints;
    anim->mFrames = std::move(frames);
    anim->mFrameRate = kFrameRate;
    return anim;
}

float Anim::getLength() const {
    if (mNumFrames == 0 || mNumJoints == 0 || mFrameRate == 0) return 0.f;
    return float(mNumFrames) / float(mFrameRate);
}

void Anim::combinePoses(const JointPose* a, const JointPose* b, JointPose* out, uint32_t count, int32_t mode,
                        float factor) {
    using namespace math3d;
    for (uint32_t i = 0; i < count; ++i) {
        switch (mode) {
            case cmAdd: out[i] = {add(a[i].pos, b[i].pos), mul(a[i].rot, b[i].rot)}; break;
            case cmCopy: out[i] = b[i]; break;
            case cmBlend:
                out[i] = {add(a[i].pos, scale(sub(b[i].pos, a[i].pos), factor)), slerp(a[i].rot, b[i].rot, factor)};
                break;
            case cmSubtract: out[i] = {sub(a[i].pos, b[i].pos), mul(inverse(b[i].rot), a[i].rot)}; break;
            default: break;
        }
    }
}

bool Anim::sample(const Anim* anim, uint32_t numJoints, float time, int32_t mode, float factor,
                  JointPose* accumulated) {
    if (!anim || numJoints != anim->mNumJoints || anim->mFrameRate == 0 || numJoints > 24) return false;
    JointPose sampled[24];
    const float d = 1.f / float(anim->mFrameRate);
    const int32_t last = int32_t(anim->mNumFrames) - 1;
    auto clampFrame = [last](int64_t f) { return int32_t(f < 0 ? 0 : (f > last ? last : f)); };
    const int64_t raw = std::isfinite(time) ? int64_t(time / d) : 0;
    const int32_t f = clampFrame(raw);
    const int32_t g = clampFrame(time != float(raw) * d ? raw + 1 : raw);
    const JointPose* a = anim->getFrame(uint32_t(f));
    if (f == g) {
        for (uint32_t j = 0; j < numJoints; ++j) sampled[j] = a[j];
    } else {
        const JointPose* b = anim->getFrame(uint32_t(g));
        const float u = (time - float(f) * d) / d;
        combinePoses(a, b, sampled, numJoints, cmBlend, u);
    }
    combinePoses(accumulated, sampled, accumulated, numJoints, mode, factor);
    return true;
}
