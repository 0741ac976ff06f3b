#pragma once
// A feature or service whose module is not part of this build: the program goes on
// without it and says so in one warning of one form, "<feature>: not available in this
// build, skipped", under the caller's function name.

#include "core/quv_log.h"

void quv_logNotInBuild(const char* file, const char* function, int line, const char* feature);

#define QUV_LOG_NOT_IN_BUILD(feature) \
    ::quv_logNotInBuild(__FILE__, ::quv_log_detail_fn(__PRETTY_FUNCTION__), __LINE__, (feature))
