#include "sources/gameplay/logic/unit_buff.h"

#include <cmath>

#include "core/prerequisites.h"
#include "core/quv_log.h"

bool UnitBuff::add(int32_t type, float value, float time) {
    if (type >= BuffType::NUM) QUV_ASSERT_AT(__FILE__, __LINE__, "type < BuffType::NUM");
    if (mTypeID != BuffType::NUM && mTypeID != type)
        QUV_ASSERT_AT(__FILE__, __LINE__, "mTypeID == BuffType::NUM || mTypeID == type");
    if (std::fabs(value) < 0.001f && time < 0.001f) return false;
    ++mRefs;
    mValue = value;
    mMaxValue = value;
    mTime = time;
    mTypeID = type;
    return mRefs == 1;
}

bool UnitBuff::destroy() {
    if (mRefs <= 0) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mRefs > 0");
        QUV_LOG_ERROR("error: try to destroy unreferenced buf!\n");
        return false;
    }
    if (--mRefs > 0) return false;
    mTime = 0.f;
    mValue = 0.f;
    mMaxValue = 0.f;
    mTypeID = BuffType::NUM;
    return true;
}

