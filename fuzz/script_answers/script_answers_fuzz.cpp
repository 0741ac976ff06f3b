// Outside bytes as the answers scripts read as property lists, through the handlers that
// hand them over: the first byte picks the answer (0 a script's own request, 1 a large
// cached request's download, 2 the corporate war's rating, 3 the corporation massacre's
// rating), bit 2 lets the script write into what it got, the second byte is the status,
// the rest the body. A script walks every element it is given, reading each value, and
// keeps its handle past the call. Whatever the bytes: the script sees exactly the tree
// the body parses to, never a freed one (a kept handle of a tree that is gone answers as
// missing), and a download is cached only when it is a whole property list. A broken
// rule traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <lua.hpp>
#include <memory>
#include <string>

#include "core/event.h"
#include "core/file/durable_writes.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"
#include "fuzz/support/answers.h"
#include "fuzz/support/own_profile.h"
#include "fuzz/support/star_base_world.h"
#include "lua/luaQuv.h"
#include "network/GSProtocol/script/response_exports.h"
#include "network/stream/network_stream.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/protocol/big_request_loader/big_request_loader.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/massacre_bindings.h"
#include "sources/network/GSProtocol/GSAsync.h"
#include "sources/network/script/gs_async_exports.h"
#include "sources/tools/lua_support/GameApiHandler.h"

namespace {

namespace answers = fuzz::answers;
namespace big = gameAPI::big_request_loader;

constexpr int kMaxDepth = 48;
constexpr const char* kBigName = "fuzz";
constexpr const char* kBigUrl = "https://fuzz.invalid/big.plist";

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "script answer rule broken at line %d\n", line);
    __builtin_trap();
}

// Reads every element down to kMaxDepth through the scripts' own accessors, counts them,
// keeps the handle and (when asked) writes into the tree.
const char kScript[] = R"lua(
Walk = {count = -1, write = false}
local function visit(e, depth)
  if not e:isValid() then return end
  Walk.count = Walk.count + 1
  local kind = e:getType()
  local _ = e:getName(), e:getBool(), e:getInt(), e:getFloat(), e:getString()
  if depth >= 48 then return end
  for i = 0, e:getNumElems() - 1 do
    local child = plist_getElemByIndex(e, i)
    visit(child, depth + 1)
    if kind == plist.tDict then e:getElem(child:getName()) end
  end
end
local function walk(e)
  Walk.count = 0
  visit(e, 0)
  Walk.kept = e
  if Walk.write and e:isValid() then
    local first = plist_getElemByIndex(e, 0)
    if first:isValid() and e:getType() == plist.tDict then e:addInt(first:getName(), 7) end
    e:addString("fuzz", "written")
    plist_elemToString(e)
  end
end
function onAnswer(handle, response) walk(response:getInfo()) end
GSAsync_setLuaHandlerName("onAnswer")
BigTable = {}
function BigTable.onBig(failed, e) if failed == 0 then walk(e) else Walk.count = -2 end end
function luaCreateGameAPIEventHandler()
  return {
    onWarRatingLoaded = function(_, e) walk(e) end,
    onMassacreRatingLoaded = function(_, e) walk(e) end,
  }
end
)lua";

lua_support::GameApiHandler gHandler;

bool run(const char* code) {
    lua_State* L = gLuaState;
    const bool ok = luaL_dostring(L, code) == 0;
    lua_settop(L, 0);
    return ok;
}

// A number the script holds ("Walk.count"), or a boolean as 0 or 1.
int walkField(const char* expression) {
    lua_State* L = gLuaState;
    const std::string code = std::string("return ") + expression;
    int value = -100;
    if (luaL_dostring(L, code.c_str()) == 0)
        value = lua_isboolean(L, -1) ? lua_toboolean(L, -1) : static_cast<int>(lua_tointeger(L, -1));
    lua_settop(L, 0);
    return value;
}

// The elements a walk down to kMaxDepth reaches.
int countTree(const plist::Element* e, int depth) {
    if (!e) return 0;
    int n = 1;
    if (depth >= kMaxDepth || (e->getType() != plist::tArray && e->getType() != plist::tDict)) return n;
    const auto* container = static_cast<const plist::Array*>(e);
    for (uint32_t i = 0; i < container->getNumElems(); ++i) n += countTree(container->getAt(i), depth + 1);
    return n;
}

std::unique_ptr<plist::Element> parsed(const answers::Answer& a) {
    if (a.status != sCompleted || !GSProtocol::isPlistBody(a.body, a.size)) return nullptr;
    return std::unique_ptr<plist::Element>(plist::load(reinterpret_cast<const char*>(a.body), a.size, nullptr));
}

void prepare(bool write) {
    run(write ? "Walk.count = -1 Walk.kept = nil Walk.write = true"
              : "Walk.count = -1 Walk.kept = nil Walk.write = false");
}

// The walk saw the tree, and its kept handle no longer reads it once the tree is gone.
void checkWalk(const plist::Element* expected, bool treeGone) {
    if (walkField("Walk.count") < 0) return;  // not called (a failed answer)
    expect(walkField("Walk.count") == countTree(expected, 0));
    if (treeGone) expect(walkField("Walk.kept == nil or not Walk.kept:isValid()") == 1);
}

void scriptRequest(const answers::Answer& a) {
    expect(run("GSAsync_makeRequest('proto_gs_api/fuzz/answer', false)"));
    const std::unique_ptr<plist::Element> expected = parsed(a);
    answers::answer(a, "fuzz/answer");
    expect(walkField("Walk.count") >= 0);  // every answer reaches its script
    checkWalk(expected.get(), true);
    expect(GSAsync::getNumPending() == 0);
}

void bigDownload(const answers::Answer& a) {
    network_stream::holdUntilFrameDrawn(true);
    expect(network_stream::init());
    big::clear(kBigName);
    big::setUrl(kBigName, kBigUrl);
    expect(!big::query(kBigName, "BigTable", "onBig", false));
    const bool success = a.status == sCompleted;
    void* copy = a.size ? std::malloc(a.size) : nullptr;
    if (copy) std::memcpy(copy, a.body, a.size);
    bool keep = false;
    big::onLoadComplete(success, kBigUrl, copy, a.size, &keep);
    std::free(copy);
    big::RequestState state;
    expect(big::getState(kBigName, state) && !state.downloading);
    const bool plistBody = success && GSProtocol::isPlistBody(a.body, a.size);
    std::unique_ptr<plist::Element> expected;
    if (plistBody) expected.reset(plist::load(reinterpret_cast<const char*>(a.body), a.size, nullptr));
    expect(state.dataValid == (expected != nullptr));
    // The script walked the document as it came (before its own writes), which is the one cached.
    expect(walkField("Walk.count") == (state.dataValid ? countTree(expected.get(), 0) : -2));
    if (state.dataValid) {
        uint32_t size = 0;
        char* bytes = file::readData(file::stDocuments, "big_req_fuzz.plist", &size);
        std::unique_ptr<plist::Element> cached(bytes ? plist::load(bytes, size, nullptr) : nullptr);
        std::free(bytes);
        expect(cached && countTree(cached.get(), 0) == countTree(expected.get(), 0));
    }
    big::clear(kBigName);
    expect(walkField("Walk.kept == nil or not Walk.kept:isValid()") == 1);
    network_stream::shutdown();
}

void rating(const answers::Answer& a, bool war) {
    gameAPI::StarBase* base = gameAPI::gStarBase;
    if (war)
        base->getCorporateWars().requestWarRating("corp");
    else
        base->getCorpMassacre().requestMassacreRating("corp");
    const std::unique_ptr<plist::Element> expected = parsed(a);
    answers::answer(a, "rating");
    checkWalk(expected.get(), true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    std::filesystem::create_directories("docs");
    file::Roots roots;
    roots.data = "docs";
    roots.documents = "docs";
    file::init(roots);
    file::setDurableWrites(false);
    answers::install();
    registerElemExports();
    registerResponseExports();
    registerGSAsyncExports();
    lua_support::addCorporateWarsClasses();
    lua_support::addCorpMassacreClasses();
    luaQuv::create();
    if (!run(kScript)) __builtin_trap();
    GSAsync::init();
    big::init();

    game_logic::profile_data::ProfileData own = fuzz::ownProfile("fuzz-player");
    own.set_corporation_id("corp");
    auto* base = new gameAPI::StarBase(own);
    gameAPI::gStarBase = base;
    if (!gHandler.attach(*base)) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 16)) return 0;
    answers::Answer a;
    a.status = answers::statusOf(data[1]);
    a.errorCode = a.status == sCompleted ? 0 : 500;
    a.body = data + 2;
    a.size = static_cast<uint32_t>(size - 2);
    prepare(data[0] & 4);
    switch (data[0] & 3) {
        case 0:
            scriptRequest(a);
            break;
        case 1:
            bigDownload(a);
            break;
        case 2:
            rating(a, true);
            break;
        default:
            rating(a, false);
            break;
    }
    answers::dropAll();
    lua_gc(gLuaState, LUA_GCCOLLECT, 0);
    return 0;
}
