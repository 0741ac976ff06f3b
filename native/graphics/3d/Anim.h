#pragma once
// Skeletal animations: frame-major joint poses played at 24 frames per second.

#include <cstdint>
#include <vector>

#include "core/containers/RefCount.h"
#include "core/containers/simple_string.h"
#include "graphics/3d/math3d.h"

struct JointPose {
    math3d::Vec3 pos;
    math3d::Quat rot;
};

class Anim : public RefCount {
public:
    static constexpr uint32_t kFrameRate = 24;
    enum CombineMode : int32_t { cmAdd = 0, cmCopy = 1, cmBlend = 2, cmSubtract = 3 };

    // Takes the frame data (frames x joints poses, frame-major); null on bad parameters.
    static Anim* create(const char* name, uint32_t numFrames, uint32_t numJoints, std::vector<JointPose>&& frames,
                        uint32_t fileFrameRate);

    // Samples at `time` and combines into `accumulated` (numJoints entries) by `mode`.
    static bool sample(const Anim* anim, uint32_t numJoints, float time, int32_t mode, float factor,
                       JointPose* accumulated);
    static void combinePoses(const JointPose* a, const JointPose* b, JointPose* out, uint32_t count, int32_t mode,
                             float factor);

    const char* getName() const { return mName.c_str(); }
    uint32_t getNumFrames() const { return mNumFrames; }
    uint32_t getNumJoints() const { return mNumJoints; }
    uint32_t getFrameRate() const { return mFrameRate; }
    float getLength() const;
    const JointPose* getFrame(uint32_t frame) const { return &mFrames[size_t(frame) * mNumJoints]; }

private:
    Anim() = default;
    simple_string<32> mName;
    uint32_t mNumFrames = 0;
    uint32_t mNumJoints = 0;
    std::vector<JointPose> mFrames;
    uint32_t mFrameRate = kFrameRate;
};
