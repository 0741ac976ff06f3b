#pragma once
// A check whose assertion carries the system's own wording where the condition in the
// code reads differently (bounds of both sides, renamed members).

#include "core/prerequisites.h"

#define SB_CHECK(cond, text) ((cond) ? true : (_quv_log_assert(__FILE__, __LINE__, (text), "%s", ""), false))
