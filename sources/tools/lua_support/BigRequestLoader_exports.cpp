// Binding file of the large cached requests.

#include "sources/tools/lua_support/BigRequestLoader_exports.h"

#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/big_request_loader/big_request_loader.h"

namespace {

namespace brl = gameAPI::big_request_loader;

bool query(const char* name, const char* table, const char* function, bool temporary) {
    return brl::query(name, table, function, temporary);
}
void refresh(const char* name, int32_t version) { brl::refresh(name, version); }
void refreshTemporary(int32_t version) { brl::refreshTemporary(version); }
void setUrl(const char* name, const char* url) { brl::setUrl(name, url); }
void clear(const char* name) { brl::clear(name); }

}  // namespace

void registerBigRequestLoaderExports() {
    lua::addFunction<"big_request_loader_query", &query>();
    lua::addFunction<"big_request_loader_refresh", &refresh>();
    lua::addFunction<"big_request_loader_refresh_temporary", &refreshTemporary>();
    lua::addFunction<"big_request_loader_setUrl", &setUrl>();
    lua::addFunction<"big_request_loader_clear", &clear>();
}
