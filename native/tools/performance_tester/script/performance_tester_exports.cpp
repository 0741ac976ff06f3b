// Binding file of the performance tester.

#include "tools/performance_tester/script/performance_tester_exports.h"

#include "lua/luaBind.h"
#include "tools/performance_tester/performance_tester.h"

void registerPerformanceTesterExports() {
    lua::addFunction<"performance_tester_getMemoryScore", &performance_tester::getMemoryScore>();
    lua::addFunction<"performance_tester_getCpuScore", &performance_tester::getCpuScore>();
}
