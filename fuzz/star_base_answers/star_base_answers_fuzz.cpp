// Outside bytes as the answers of the profile module's requests, through its own handlers:
// the first byte picks the request (0 the own base, 1 an attack target's base, 2 the
// developer's player search, 3 the player's new name on a loaded own base), the second
// the status and error code, the rest is the body. A base answer installs the
// configuration documents it carries, builds the base on them, hands the stored server
// profile to the profile documents and runs the base for a day. Whatever the bytes: only
// a completed answer that parses leaves a base, announced once; the documents it carried
// are the live ones; the server profile is the one sent (when it is a property list
// matching its digest) or none; each search and name answer is announced once, within
// its bounds. A broken rule traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/durable_writes.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "fuzz/support/answers.h"
#include "fuzz/support/own_profile.h"
#include "fuzz/support/quiet_protobuf.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/privacy/gdpr.h"
#include "sources/gameplay/game/profile_documents.h"
#include "tools/tools.h"
#include "fuzz/support/scratch_files.h"

namespace {

namespace profile = gameAPI::profile;
namespace answers = fuzz::answers;
using game_logic::profile_data::ProfileData;

gameAPI::ManualClock gClock;
// The shipped documents, put back after every input that replaced some.
std::vector<std::unique_ptr<plist::Element>> gShipped;
std::vector<simple_string<33>> gShippedHash;
std::string gGoodBase;

int gReady = 0;
int gErrors = 0;
int gFound = 0;
int gNamed = 0;
gameAPI::StarBase* gAnnounced = nullptr;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "star base answer rule broken at line %d\n", line);
    __builtin_trap();
}

void onEvent(uint8_t id, void* data) {
    switch (id) {
        case EVENT_STAR_BASE_READY:
            ++gReady;
            gAnnounced = static_cast<gameAPI::StarBase*>(data);
            break;
        case EVENT_SERVER_ERROR:
            ++gErrors;
            break;
        case EVENT_PLAYER_FOUND: {
            ++gFound;
            const auto* found = static_cast<const profile::PlayerFound*>(data);
            expect(found && found->playerId);
            break;
        }
        case EVENT_PLAYER_NAME_ANSWERED: {
            ++gNamed;
            const auto* named = static_cast<const profile::PlayerNameAnswer*>(data);
            expect(named && named->name && named->result >= 0 && named->result <= 4);
            expect((named->result == 0) == (*named->name != 0));
            break;
        }
        default:
            break;
    }
}

int32_t configIndex(const std::string& name) {
    for (uint32_t i = 0; i < config::getNum(); ++i)
        if (name == config::getName(i)) return static_cast<int32_t>(i);
    return -1;
}

const std::string* keyValue(const ProfileData& p, const char* key) {
    for (const auto& kv : p.key_value_storage().values())
        if (kv.key() == key && kv.has_value()) return &kv.value();
    return nullptr;
}

// The configuration documents the answer carried are live, each with its own digest (the
// last entry of a name counts; one that does not parse leaves the earlier one).
void checkConfigs(const ProfileData& p) {
    std::map<std::string, int> last;
    for (int i = 0; i < p.configs_size(); ++i) last[p.configs(i).name()] = i;
    for (const auto& [name, i] : last) {
        const int32_t index = configIndex(name);
        if (index < 0 || index == 3) continue;
        const auto& cfg = p.configs(i);
        std::unique_ptr<plist::Element> sent(
            plist::load(cfg.data().data(), static_cast<uint32_t>(cfg.data().size()), nullptr));
        if (!sent) continue;
        expect(!config::get(static_cast<uint32_t>(index)).isNull());
        std::string digest = cfg.checksum().substr(0, 32);
        digest = digest.substr(0, digest.find('\0'));
        if (!digest.empty()) expect(digest == config::getDataHash(static_cast<uint32_t>(index)));
    }
}

// The server profile is the one the answer stored when it is a property list that matches
// the digest stored with it; anything else leaves the last one's digest.
void checkServerProfile(const ProfileData& p, const simple_string<33>& before) {
    const std::string* data = keyValue(p, "profileServer");
    const std::string* digest = keyValue(p, "profileServerMD5");
    simple_string<33> md5;
    tools::md5Hex(data ? data->data() : "", data ? static_cast<int>(data->size()) : 0, md5);
    const std::string expected = digest ? std::string(digest->substr(0, 32).c_str()) : std::string();
    const bool matches = expected.empty() || expected == md5.c_str();
    const char* last = game::getLastProfileDigest();
    if (!matches || md5 == before.c_str() || !data) {
        expect(before == last);
        return;
    }
    const uint32_t size = static_cast<uint32_t>(data->size());
    const bool looks = size > 8 && (data->compare(0, 8, "REV3_PBH") == 0 ||
                                    std::string_view(*data).substr(0, size - 6).find("<plist") != std::string::npos);
    const std::unique_ptr<plist::Element> parsed(looks ? plist::load(data->data(), size, nullptr) : nullptr);
    if (parsed)
        expect(md5 == last && game::getServerProfile() != nullptr);
    else
        expect(before == last);
}

void restoreConfigs() {
    for (uint32_t i = 0; i < config::getNum(); ++i) {
        if (gShippedHash[i] == config::getDataHash(i)) continue;
        config::set(i, gShipped[i] ? plist::cloneElement(gShipped[i].get(), nullptr) : nullptr, gShippedHash[i]);
    }
}

void runBase() {
    gameAPI::StarBase* base = gameAPI::gStarBase;
    if (!base) return;
    base->start();
    for (double seconds : {1.0, 60.0, 86400.0}) {
        gClock.advance(seconds);
        base->update(static_cast<float>(seconds));
    }
}

void answerBase(bool own, const answers::Answer& a) {
    const bool asked =
        own ? profile::requestOwnStarBase(profile::btOwn) : profile::requestAttackStarBase("", false, false, false);
    expect(asked && profile::isStarBaseRequesting());
    ProfileData p;
    const bool parses = a.size > 0 && p.ParseFromArray(a.body, static_cast<int>(a.size));
    const simple_string<33> before(game::getLastProfileDigest());
    gReady = gErrors = 0;
    answers::answer(a, own ? "star_base/owner/enter" : "star_base/attack/search");
    const bool built = a.status == sCompleted && parses;
    // A failed answer leaves no base, whatever its bytes.
    expect((gameAPI::gStarBase != nullptr) == built);
    expect(gReady == (built ? 1 : 0) && (!built || gAnnounced == gameAPI::gStarBase));
    if (built) {
        expect(gErrors == 0);
        checkConfigs(p);
        if (gameAPI::gStarBase->getMode() == gameAPI::StarBase::modeOwn) checkServerProfile(p, before);
        runBase();
    }
}

void answerSearch(const answers::Answer& a) {
    expect(profile::searchStarBase(profile::sbspPlayerName, nullptr, "someone"));
    gFound = 0;
    answers::answer(a, "search_player_id");
    expect(gFound == 1 && !profile::isStarBaseRequesting());
}

void answerName(const answers::Answer& a) {
    answers::Answer good;
    good.body = reinterpret_cast<const uint8_t*>(gGoodBase.data());
    good.size = static_cast<uint32_t>(gGoodBase.size());
    expect(profile::requestOwnStarBase(profile::btOwn) && answers::answer(good, "owner/enter") && gameAPI::gStarBase);
    answers::dropAll();  // the privacy check's request
    expect(profile::requestToSetupPlayerName("Someone", false));
    gNamed = 0;
    answers::answer(a, "set_name");
    expect(gNamed == 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    fuzz::useDataWithScratchFiles(KORVESSA_DATA_DIR);
    gClock.setServerTime(1700000000);
    gClock.setLocalTime(1700000000);
    gameAPI::setClock(&gClock);
    vary::init();
    config::init();
    for (uint32_t i = 0; i < config::getNum(); ++i) {
        plist::Element* root = config::get(i).element();
        gShipped.emplace_back(root ? plist::cloneElement(root, nullptr) : nullptr);
        gShippedHash.emplace_back(config::getDataHash(i));
    }
    profile::init();
    game::initProfiles();
    game::loadLocalProfile();
    profile::Hooks hooks;
    hooks.setServerProfile = &game::setProfile;
    hooks.checkPrivacy = &gameAPI::gdpr::requestAgreements;
    profile::setHooks(hooks);
    for (uint8_t id : {EVENT_STAR_BASE_READY, EVENT_SERVER_ERROR, EVENT_PLAYER_FOUND, EVENT_PLAYER_NAME_ANSWERED})
        EventManager::instance()->registerCallback(id, &onEvent);
    answers::install();

    gGoodBase = fuzz::ownProfile("fuzz-player").SerializeAsString();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    answers::Answer a;
    a.status = answers::statusOf(data[1]);
    static constexpr int32_t kCodes[] = {0, 404, 555400, 555405, 555406, 500, -100, 1};
    a.errorCode = a.status == sCompleted ? 0 : kCodes[(data[1] >> 3) & 7];
    a.body = data + 2;
    a.size = static_cast<uint32_t>(size - 2);
    switch (data[0] & 3) {
        case 0:
            answerBase(true, a);
            break;
        case 1:
            answerBase(false, a);
            break;
        case 2:
            answerSearch(a);
            break;
        default:
            answerName(a);
            break;
    }
    // What the handlers asked meanwhile (a new search after a 404, the privacy check,
    // action batches) fails.
    answers::Answer failed;
    failed.status = sFailed;
    for (int i = 0; i < 16 && answers::answer(failed); ++i) {
    }
    answers::dropAll();
    profile::resetStarBase();
    expect(gameAPI::gStarBase == nullptr && !profile::isStarBaseRequesting());
    restoreConfigs();
    game::shutdownProfiles();
    game::initProfiles();
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
