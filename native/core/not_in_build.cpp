#include "core/not_in_build.h"

void quv_logNotInBuild(const char* file, const char* function, int line, const char* feature) {
    quv_log(elWarning, file, function, line, "%s: not available in this build, skipped\n",
            feature && *feature ? feature : "(unnamed feature)");
}
