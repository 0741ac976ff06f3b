#pragma once
// The stages of an attack session. The session moves through them; the parts of the
// attacked base ask the base which stage the attack on it has reached.

#include <cstdint>

namespace gameAPI {

struct AttackStatus {
    enum Status : int32_t { sInvalid = 0, sInited, sPreview, sGoingToBattle, sBattle, sFinishing, sFinished };
};

}  // namespace gameAPI
