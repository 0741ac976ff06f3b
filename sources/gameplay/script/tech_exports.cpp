#include "sources/gameplay/script/class_exports.h"

void registerTechExports() {}
