// md5 animation files come from data folders and downloaded content. A parsed animation
// holds exactly the poses it declared, and sampling it stays inside them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/quiet.h"
#include "graphics/3d/Anim.h"
#include "graphics/3d/md5_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    md5_loader::AnimData ad;
    if (!md5_loader::parseAnim(reinterpret_cast<const char*>(data), size, &ad)) return 0;
    if (ad.frames.size() != size_t(ad.numFrames) * ad.numJoints) __builtin_trap();
    const uint32_t joints = ad.numJoints;
    Anim* anim = Anim::create("fuzz", ad.numFrames, ad.numJoints, std::move(ad.frames), uint32_t(ad.frameRate));
    if (anim) {
        if (anim->getNumJoints() != joints) __builtin_trap();
        std::vector<JointPose> pose(joints ? joints : 1);
        for (float t : {0.0f, 0.3f, 1e6f}) Anim::sample(anim, anim->getNumJoints(), t, Anim::cmCopy, 0.f, pose.data());
        anim->release();
    }
    return 0;
}
