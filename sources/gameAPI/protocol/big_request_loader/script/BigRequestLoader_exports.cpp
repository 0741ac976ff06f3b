// Binding file of the large cached requests.

#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/big_request_loader/big_request_loader.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"

namespace brl = gameAPI::big_request_loader;

void registerBigRequestLoaderExports() {
    lua::addFunction<"big_request_loader_query", &brl::query>();
    lua::addFunction<"big_request_loader_refresh", &brl::refresh>();
    lua::addFunction<"big_request_loader_refresh_temporary", &brl::refreshTemporary>();
    lua::addFunction<"big_request_loader_setUrl", &brl::setUrl>();
    lua::addFunction<"big_request_loader_clear", &brl::clear>();
}
