// md5 animation files come from data folders and downloaded content.
#include <cstddef>
#include <cstdint>

#include "core/quv_log.h"
#include "graphics/3d/Anim.h"
#include "graphics/3d/md5_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (quv_log_detail::setSink([](int, const char*, void*) {}, nullptr), true);
    (void)quiet;
    md5_loader::AnimData ad;
    if (!md5_loader::parseAnim(reinterpret_cast<const char*>(data), size, &ad)) return 0;
    Anim* anim = Anim::create("fuzz", ad.numFrames, ad.numJoints, std::move(ad.frames), uint32_t(ad.frameRate));
    if (anim) {
        JointPose pose[24];
        Anim::sample(anim, anim->getNumJoints(), 0.3f, Anim::cmCopy, 0.f, pose);
        anim->release();
    }
    return 0;
}
