// Binding file of the account.

#include "common/script/account_exports.h"

#include "common/account.h"
#include "lua/luaBind.h"

namespace {

#ifdef KORVESSA_DEVELOPER_TOOLS
// Switching accounts is a developer tool: release builds leave it out.
void debugSetAccountId(const char* id) {
    if (id) account::_setAuthenticatedID(id, false);
}
#endif

}  // namespace

void registerAccountExports() {
#ifdef KORVESSA_DEVELOPER_TOOLS
    lua::addFunction<"account_debugSetAccountId", &debugSetAccountId>();
#endif
    lua::addFunction<"account_getId", &account::getId>();
}
