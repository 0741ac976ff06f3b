#pragma once
// The stages of an attack session. The session moves through them; the parts of the
// attacked base ask the base which stage the attack on it has reached.

#include <cstdint>

#include "core/enum_list.h"

namespace gameAPI {

struct AttackStatus {
#define QUV_ATTACK_STATUSES(X) \
    X(sInvalid, 0)             \
    X(sInited, 1)              \
    X(sPreview, 2)             \
    X(sGoingToBattle, 3)       \
    X(sBattle, 4)              \
    X(sFinishing, 5)           \
    X(sFinished, 6)
    enum Status : int32_t { QUV_ATTACK_STATUSES(QUV_ENUMERATOR) };
};

}  // namespace gameAPI
