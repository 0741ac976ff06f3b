// Binding file of the account migration and the coupons.

#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/migration/account_migration.h"
#include "sources/gameAPI/protocol/migration/coupons.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"

void registerMigrationExports() {
    lua::addFunction<"accMigration_obtainKey", &gameAPI::accMigration::obtainKey>();
    lua::addFunction<"accMigration_checkKeyOnServer", &gameAPI::accMigration::checkKeyOnServer>();
    lua::addFunction<"accMigration_perform", &gameAPI::accMigration::perform_migration>();
    lua::addFunction<"coupons_useKey", &gameAPI::coupons::useKey>();
}
