#include "sources/developer/offline_mode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "builds.pb.h"
#include "core/Vary.h"
#include "core/app_state.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "lua/luaQuvCall.h"
#include "network/GSProtocol/GSProtocol.h"
#include "player_info.pb.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/LocalServer.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tools/tools.h"
#include "tutorial.pb.h"

namespace offline_mode {
namespace {

using ordered_plist::Node;
using gameAPI::StarBase;

constexpr const char* kFileName = "om";
// grantCost's resource for crystals, beside the resource types.
constexpr int32_t kCrystals = -1;
constexpr const char* kLastTutorial = "TutorialAttack3";
constexpr uint8_t kEvents[] = {EVENT_STAR_BASE_READY, EVENT_SCENE_LOADED, EVENT_STAR_BASE_REMOVED,
                               EVENT_ATTACK_FINISHED};

struct LocalAnswer {
    std::string path;
    std::unique_ptr<GSRequest> request;
    GSQueue* queue = nullptr;
    float delay = 0.f;
    std::string body;
    bool endsMode = false;
};

Settings gSettings;
bool gActive = false;
bool gCompleted = false;
bool gSkipTutorialRequested = false;
bool gHaveState = false;
Node gState;
std::deque<LocalAnswer> gAnswers;

Node& state() {
    if (!gHaveState) {
        gState = Node();
        gHaveState = true;
    }
    return gState;
}

Node& child(Node& parent, const char* key, int type) {
    Node* n = parent.find(key);
    if (n && n->type == type) return *n;
    parent.remove(key);
    Node& made = parent.addDict(key);
    made.type = type;
    return made;
}

void scramble(std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ gSettings.key[i % 2]);
}

bool isOwn(const StarBase* base) { return base && base->getMode() == StarBase::modeOwn; }

void recordBase(const StarBase& base) {
    Node& root = state();
    root.remove("starbase");
    Node& starbase = root.addDict("starbase");
    Node& builds = starbase.addDict("builds");
    for (int32_t type = 0; type < gameAPI::Building::numBuildingTypes; ++type) {
        for (const gameAPI::Building* b : base.getBuildings(type)) {
            Node& entry = builds.addDict(gameAPI::Building::getTypeName(type));
            entry.addInt("x", static_cast<int32_t>(b->getPosition().x));
            entry.addInt("y", static_cast<int32_t>(b->getPosition().y));
        }
    }
    Node& resources = starbase.addDict("resources");
    resources.addInt("crystals", base.getCrystals());
    resources.addInt("titan", base.getResource(gameAPI::resources::rtTitan));
    resources.addInt("energy", base.getResource(gameAPI::resources::rtEnergy));
}

// In an attack the base's own record is the defender's; the player is the attacker.
void recordResources(StarBase& base) {
    const gameAPI::PlayerInfo& player = base.getAttackInfoPtr()->getAttackerInfo();
    Node& resources = child(child(state(), "starbase", plist::tDict), "resources", plist::tDict);
    resources.children.clear();
    resources.addInt("crystals", player.getCrystals());
    resources.addInt("titan", player.getResource(gameAPI::resources::rtTitan));
    resources.addInt("energy", player.getResource(gameAPI::resources::rtEnergy));
}

void applyTutorials(StarBase& base) {
    const Node* done = state().find("completed_tutorial");
    if (!done) return;
    gameAPI::Tutorial& tutorial = base.getTutorial();
    for (const Node& t : done->children) {
        int32_t index = tutorial.getThemeIndex(t.name.c_str());
        if (index < 0) index = tutorial.addNewTheme(t.name.c_str());
        if (index >= 0 && !tutorial.isThemeComplete(index)) tutorial.setThemeComplete(index, true);
    }
}

int32_t intOf(const Node* dict, const char* key) {
    const Node* n = dict ? dict->find(key) : nullptr;
    return n && n->type == plist::tInt ? n->intValue : 0;
}

// The resources the base lacks for `cost` of `resource`, granted through the tutorial.
void grantCost(StarBase& base, int32_t resource, int32_t cost) {
    if (cost <= 0) return;
    int32_t crystals = 0, titan = 0, energy = 0;
    if (resource == gameAPI::resources::rtTitan) titan = cost - base.getResource(resource);
    else if (resource == gameAPI::resources::rtEnergy) energy = cost - base.getResource(resource);
    else if (resource == kCrystals) crystals = cost - base.getCrystals();
    else return;
    if (crystals > 0 || titan > 0 || energy > 0)
        base.getTutorial().addNecessaryResources(crystals > 0 ? crystals : 0, titan > 0 ? titan : 0,
                                                 energy > 0 ? energy : 0);
}

void applyBuildings(StarBase& base) {
    const Node* starbase = state().find("starbase");
    const Node* builds = starbase ? starbase->find("builds") : nullptr;
    int applied = 0;
    for (const Node& entry : builds ? builds->children : std::vector<Node>()) {
        const int32_t type = gameAPI::Building::getTypeByName(entry.name.c_str());
        const int32_t x = intOf(&entry, "x"), y = intOf(&entry, "y");
        if (type < 0 || type >= gameAPI::Building::numBuildingTypes || x < 0 || y < 0) continue;
        quv_log(elInfo, __FILE__, "offline_mode::onEvent", __LINE__,
                "Offline mode completed, try to apply building '%s' at pos '%d,%d'\n", entry.name.c_str(), x, y);
        grantCost(base, gameAPI::Building::getInfo_upgradeCostResource(&base, type, 0), base.getCosts().getBuildingUpgradeCost(type, 0));
        gameAPI::Building* b = base.createBuilding(type, gameAPI::vec2{float(x), float(y)}, false);
        if (!b) continue;
        ++applied;
        if (b->isUpgrading()) {
            grantCost(base, kCrystals, b->getNumCrystalsForFinishUpgrade());
            if (b->canFinishUpgrade()) b->finishUpgrade();
        }
    }
    if (!applied) {
        quv_log(elInfo, __FILE__, "offline_mode::onEvent", __LINE__, "Offline mode completed, remove self...\n");
        removeSelf();
        return;
    }
    const Node* saved = starbase->find("resources");
    grantCost(base, kCrystals, intOf(saved, "crystals"));
    grantCost(base, gameAPI::resources::rtTitan, intOf(saved, "titan"));
    grantCost(base, gameAPI::resources::rtEnergy, intOf(saved, "energy"));
    gameAPI::protocol::sendActions(true);
}

void dropAnswers() { gAnswers.clear(); }

// ---- The local answers, shaped as the game server shapes them ----

using gameAPI::Building;
namespace pd = game_logic::profile_data;

// A new player's base as the game server makes it: these buildings at level 1 (cells of
// the answer, two short of the model's), the starting titan and energy in the
// headquarters and the storages, and the starting crystals.
struct StartingBuilding {
    int32_t type;
    int32_t x, y;
};
constexpr StartingBuilding kStartingBuildings[] = {
    {Building::btHeadquarters, 38, 38},    {Building::btDronPod, 28, 48},      {Building::btTitanMine, 28, 38},
    {Building::btEnergyGenerator, 38, 48}, {Building::btTitanStorage, 38, 28}, {Building::btEnergyStorage, 48, 48},
};
constexpr int32_t kAnswerCellOffset = 2;
constexpr int32_t kStartingCrystals = 250;
constexpr int32_t kStartingTitan = 1500;
constexpr int32_t kStartingEnergy = 1500;
constexpr const char* kPlayerId = "offline";
constexpr const char* kPlayerName = "Commander";
constexpr const char* kTutorialAttackId = "tutorial";
constexpr uint32_t kActionsSendPeriod = 10000;

// What the saved state holds of the own base, in the model's cells; whatever is damaged
// is logged and left to the starting base.
struct SavedBase {
    struct Entry {
        int32_t type;
        int32_t x, y;
    };
    std::vector<Entry> builds;
    int32_t crystals = kStartingCrystals;
    int32_t titan = kStartingTitan;
    int32_t energy = kStartingEnergy;
};

// Without the assertion of Building::getTypeByName: a damaged name is the state's fault.
int32_t typeByName(const std::string& name) {
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type)
        if (name == Building::getTypeName(type)) return type;
    return Building::numBuildingTypes;
}

bool isStartingBuilding(int32_t type, int32_t x, int32_t y) {
    for (const StartingBuilding& b : kStartingBuildings)
        if (b.type == type && b.x + kAnswerCellOffset == x && b.y + kAnswerCellOffset == y) return true;
    return false;
}

void readSavedEntry(const Node& entry, SavedBase& out) {
    const int32_t type = typeByName(entry.name);
    const Node* x = entry.type == plist::tDict ? entry.find("x") : nullptr;
    const Node* y = entry.type == plist::tDict ? entry.find("y") : nullptr;
    const bool placed = x && y && x->type == plist::tInt && y->type == plist::tInt;
    // The space platform comes from tiles, never from a build record; the base has the one
    // headquarters it started with.
    if (type >= Building::numBuildingTypes || type == Building::btSpacePlatform || !placed ||
        !gameAPI::WallsHelper::isInPlacementBounds(x->intValue, y->intValue, Building::getInfo_sizeOnMap(type),
                                                   Building::getInfo_sizeOnMap(type)) ||
        (type == Building::btHeadquarters && !isStartingBuilding(type, x->intValue, y->intValue))) {
        QUV_LOG_ERROR("The offline state's building '%s' is not a building the base can hold; it is left out\n",
                      entry.name.c_str());
        return;
    }
    if (!isStartingBuilding(type, x->intValue, y->intValue)) out.builds.push_back({type, x->intValue, y->intValue});
}

void readSavedAmount(const Node& resources, const char* key, int32_t& out) {
    const Node* n = resources.find(key);
    if (n && n->type == plist::tInt && n->intValue >= 0) {
        out = n->intValue;
        return;
    }
    QUV_LOG_ERROR("The offline state's \"%s\" is missing or not a count; the starting %d is answered\n", key, out);
}

SavedBase readSavedBase() {
    SavedBase saved;
    const Node* starbase = state().find("starbase");
    if (!starbase) {
        QUV_LOG_INFO("No offline base is saved yet: the starting base is answered\n");
        return saved;
    }
    if (starbase->type != plist::tDict) {
        QUV_LOG_ERROR("The offline state's \"starbase\" is not a dictionary; the starting base is answered\n");
        return saved;
    }
    const Node* builds = starbase->find("builds");
    if (builds && builds->type == plist::tDict) {
        for (const Node& entry : builds->children) readSavedEntry(entry, saved);
    } else if (builds) {
        QUV_LOG_ERROR("The offline state's \"builds\" is not a dictionary; the starting buildings are answered\n");
    }
    const Node* resources = starbase->find("resources");
    if (resources && resources->type == plist::tDict) {
        readSavedAmount(*resources, "crystals", saved.crystals);
        readSavedAmount(*resources, "titan", saved.titan);
        readSavedAmount(*resources, "energy", saved.energy);
    } else if (resources) {
        QUV_LOG_ERROR("The offline state's \"resources\" is not a dictionary; the starting resources are answered\n");
    }
    return saved;
}

void addResourceEntry(google::protobuf::RepeatedPtrField<game_logic::resources::Resource>& list, int32_t type,
                      int32_t count) {
    game_logic::resources::Resource* r = list.Add();
    r->set_type(static_cast<game_logic::resources::ResourceType>(gameAPI::resources::toProtoResourceType(type)));
    r->set_count(static_cast<uint32_t>(count));
}

void fillPlayer(game_logic::player_info::PlayerInfo& info, const char* name, int32_t crystals) {
    info.set_name(name);
    info.set_exp(0);
    info.set_rank(1);
    info.set_trophies(0);
    info.set_crystals(static_cast<uint32_t>(crystals));
    info.set_is_tutorial(true);
}

// The tutorial as the server keeps it for the player: running, with the themes done offline.
void fillTutorial(game_logic::tutorial::Tutorial& tutorial) {
    tutorial.set_value_1(0);
    tutorial.set_complete(false);
    const Node* done = state().find("completed_tutorial");
    if (!done || done->type != plist::tDict) return;
    const uint32_t now = static_cast<uint32_t>(gameAPI::clock().getServerTimeCurrent());
    std::set<std::string> seen;
    for (const Node& t : done->children) {
        if (t.type != plist::tBool || !t.boolValue || t.name.empty() || !seen.insert(t.name).second) continue;
        game_logic::tutorial::TutorialTypeDescriptor* theme = tutorial.add_themes();
        theme->set_name(t.name);
        theme->set_start_time(now);
        theme->set_last_time(now);
        theme->set_complete_steps(1);
        theme->set_is_complete(true);
    }
}

void addBuild(pd::StarBase& base, int32_t type, int32_t x, int32_t y) {
    game_logic::builds::Build* build = base.add_builds();
    build->set_id(static_cast<uint32_t>(base.builds_size()));
    build->mutable_position()->set_x(x);
    build->mutable_position()->set_y(y);
    build->set_type(
        static_cast<game_logic::builds::BuildingType>(Building::getProtoBuildingTypeByBuildingType(type)));
    build->set_value_4(0);
    build->set_level(1);
    build->set_health(100.0f);
}

// Spreads `count` over the answer's storages of the resource, in their order, each up to
// its capacity in the configuration.
void store(pd::StarBase& base, int32_t resourceType, int32_t count) {
    for (game_logic::builds::Build& build : *base.mutable_builds()) {
        if (count <= 0) return;
        const int32_t type = Building::getBuildingTypeByProtoType(build.type());
        const bool holds = type == Building::btHeadquarters ||
                           (type == Building::btTitanStorage && resourceType == gameAPI::resources::rtTitan) ||
                           (type == Building::btEnergyStorage && resourceType == gameAPI::resources::rtEnergy);
        if (!holds) continue;
        const int32_t amount =
            std::min(count, gameAPI::BaseStorage::getInfo_capacity(type, static_cast<int32_t>(build.level())));
        if (amount <= 0) continue;
        addResourceEntry(*build.mutable_resources(), resourceType, amount);
        count -= amount;
    }
    if (count > 0)
        QUV_LOG_WARNING("%d %s of the offline state find no room in the base's storages\n", count,
                        gameAPI::resources::getResourceName(resourceType));
}

// "proto_gs_api/star_base/owner/enter": the starting base with the buildings and the
// resources the state holds, and the tutorial with the themes done offline.
std::string ownBaseAnswer() {
    const SavedBase saved = readSavedBase();
    pd::ProfileData profile;
    profile.set_player_id(kPlayerId);
    fillPlayer(*profile.mutable_player_info(), kPlayerName, saved.crystals);
    profile.set_mode(pd::MODE_OWN);
    profile.set_actions_send_period(kActionsSendPeriod);
    fillTutorial(*profile.mutable_tutorial());
    pd::StarBase& base = *profile.mutable_star_base();
    for (const StartingBuilding& b : kStartingBuildings) addBuild(base, b.type, b.x, b.y);
    for (const SavedBase::Entry& b : saved.builds)
        addBuild(base, b.type, b.x - kAnswerCellOffset, b.y - kAnswerCellOffset);
    base.set_last_uid(static_cast<uint32_t>(base.builds_size()));
    store(base, gameAPI::resources::rtTitan, saved.titan);
    store(base, gameAPI::resources::rtEnergy, saved.energy);
    return profile.SerializeAsString();
}

std::string paramText(const gs_protocol::KeyValues& params, const char* key) {
    for (const gs_protocol::KeyValue& kv : params.values())
        if (kv.key() == key) return kv.value();
    return {};
}

// "proto_gs_api/tutorial/attack/preview": the least the client builds an attack on. The
// mission's base is empty; the attacker is the player, with the state's crystals and
// resources and the tutorial running.
std::string tutorialAttackAnswer(const gs_protocol::KeyValues& params) {
    const SavedBase saved = readSavedBase();
    pd::ProfileData profile;
    const std::string mission = paramText(params, "company_mission_id");
    profile.set_player_id(mission.empty() ? kTutorialAttackId : mission);
    fillPlayer(*profile.mutable_player_info(), "", 0);
    profile.mutable_star_base()->set_last_uid(0);
    profile.set_mode(pd::MODE_ATTACK);
    pd::AttackModeData& attack = *profile.mutable_attack_mode_data();
    game_logic::player_info::PlayerInfo& attacker = *attack.mutable_attacker_info();
    fillPlayer(attacker, kPlayerName, saved.crystals);
    addResourceEntry(*attacker.mutable_resources(), gameAPI::resources::rtTitan, saved.titan);
    addResourceEntry(*attacker.mutable_resources(), gameAPI::resources::rtEnergy, saved.energy);
    attack.set_attacker_hq_level(1);
    fillTutorial(*attack.mutable_tutorial());
    return profile.SerializeAsString();
}

// The path as the server sees it: requesters write it with or without the leading '/'.
const char* localPath(const char* actionOrURL) {
    const char* path = actionOrURL[0] == '/' ? actionOrURL + 1 : actionOrURL;
    for (const char* local : kLocalPaths)
        if (strcmp(path, local) == 0) return local;
    return nullptr;
}

// The other paths answer success with an empty body: the client reads nothing of the
// answers to action batches, stored values, the attack's start and its finish.
GSRequest* answerLocally(const char* actionOrURL, const gs_protocol::KeyValues& params, GSQueue* queue) {
    const char* path = localPath(actionOrURL);
    if (!path) return GS_HANDLE_INVALID;
    LocalAnswer answer;
    answer.path = path;
    answer.request = std::make_unique<GSRequest>();
    answer.request->url = path;
    answer.request->queue = queue;
    answer.queue = queue;
    answer.delay = kLocalAnswerDelay;
    if (strcmp(path, "proto_gs_api/star_base/owner/enter") == 0) answer.body = ownBaseAnswer();
    else if (strcmp(path, "proto_gs_api/tutorial/attack/preview") == 0) answer.body = tutorialAttackAnswer(params);
    GSRequest* handle = answer.request.get();
    gAnswers.push_back(std::move(answer));
    return handle;
}

// The script's reset of the headquarters to its starting level (the tutorial's skip):
// the next own base loaded skips the tutorial.
struct OfflineServer final : gameAPI::LocalServer {
    void headquartersLevelReset() override {
        if (gActive && !gCompleted) setSkipTutorialRequested(true);
    }
};
OfflineServer gLocalServer;

void installRequestHooks(bool on) {
    GSProtocol::setRequestHook(on ? &answerLocally : nullptr);
    gameAPI::setLocalServer(on ? &gLocalServer : nullptr);
}

void installHandlers(bool on) {
    EventManager* events = EventManager::instance();
    for (uint8_t id : kEvents) {
        if (on && !events->isRegistered(id, nullptr, &onEvent)) events->registerCallback(id, &onEvent, false);
        if (!on) events->unregisterListener(id, nullptr, &onEvent);
    }
    if (gDefaultManager) {
        gDefaultManager->removeHandler(&deliverAnswers);
        if (on) gDefaultManager->addHandler(&deliverAnswers, VARY_ROOT_QUEUE);
    }
}

}  // namespace

void loadSettings() {
    gSettings = Settings();
    const char* env = getenv("KORVESSA_OFFLINE_KEY");
    if (!env || !*env) return;
    char* end = nullptr;
    const unsigned long value = strtoul(env, &end, 16);
    if (strlen(env) != 4 || *end) {
        QUV_LOG_ERROR("KORVESSA_OFFLINE_KEY must be four hexadecimal digits; the default key is kept\n");
        return;
    }
    gSettings.key[0] = static_cast<uint8_t>(value >> 8);
    gSettings.key[1] = static_cast<uint8_t>(value);
}

const Settings& getSettings() { return gSettings; }
void setSettings(const Settings& settings) { gSettings = settings; }

bool isActive() { return gActive; }
bool isCompleted() { return gCompleted; }
void setSkipTutorialRequested(bool requested) {
    gSkipTutorialRequested = requested;
    if (!requested && !gActive) installHandlers(false);
}
const Node& getState() { return state(); }
int getNumPendingAnswers() { return static_cast<int>(gAnswers.size()); }

std::string buildStateFile(const Node& root) {
    const std::string plistBytes = ordered_plist::writeBinary(root);
    if (plistBytes.empty()) return {};
    char crc[9];
    snprintf(crc, sizeof(crc), "%08x", tools::crc32(plistBytes.data(), static_cast<int>(plistBytes.size())));
    std::string out(crc, 8);
    out += '\0';
    out += plistBytes;
    scramble(out);
    return out;
}

bool readStateFile(const char* data, uint32_t size, Node& out) {
    out = Node();
    if (!data || size < 9 + 13) {
        QUV_LOG_ERROR("The offline state is too short (%u bytes)\n", size);
        return false;
    }
    std::string bytes(data, size);
    scramble(bytes);
    char expected[9];
    snprintf(expected, sizeof(expected), "%08x", tools::crc32(bytes.data() + 9, static_cast<int>(size - 9)));
    if (bytes[8] != '\0' || memcmp(bytes.data(), expected, 8) != 0) {
        QUV_LOG_ERROR("The offline state's checksum does not match; it is not used\n");
        return false;
    }
    return ordered_plist::readBinary(bytes.data() + 9, size - 9, out) && out.type == plist::tDict;
}

bool enter() {
    if (gActive) return true;
    gState = Node();
    gHaveState = true;
    gCompleted = false;
    uint32_t size = 0;
    if (char* data = file::readData(file::stDocuments, kFileName, &size)) {
        Node loaded;
        if (readStateFile(data, size, loaded)) gState = std::move(loaded);
        free(data);
    }
    const Node* completed = gState.find("completed");
    gCompleted = completed && completed->type == plist::tBool && completed->boolValue;
    gActive = true;
    gameAPI::ratings::setOffline(true);
    installHandlers(true);
    if (!gCompleted) installRequestHooks(true);
    return true;
}

void removeSelf() {
    gState = Node();
    gHaveState = false;
    if (file::exists(file::stDocuments, kFileName)) file::remove(file::stDocuments, kFileName);
    installRequestHooks(false);
    dropAnswers();
    // A skip asked for stays, with the handler that takes it: the release that ends the
    // mode comes before the own base whose scene load takes the skip.
    if (!gSkipTutorialRequested) installHandlers(false);
    gActive = false;
    gameAPI::ratings::setOffline(false);
    gCompleted = false;
}

void saveState() {
    const std::string bytes = buildStateFile(state());
    if (bytes.empty()) {
        QUV_ASSERT(!"buf");
        quv_log(elError, __FILE__, "offline_mode::saveState", __LINE__, "Fail to serialize plist to binary data!\n");
        removeSelf();
        return;
    }
    const bool res = file::writeData(file::stDocuments, kFileName, bytes.data(), static_cast<uint32_t>(bytes.size()),
                                     true, false);
    QUV_ASSERT(res);
}

void updateTutorials() {
    Node& done = child(state(), "completed_tutorial", plist::tDict);
    StarBase* base = gameAPI::gStarBase;
    if (base && (base->getMode() == StarBase::modeOwn || base->getMode() == StarBase::modeAttack)) {
        const gameAPI::Tutorial& tutorial = base->getTutorial();
        for (int32_t i = 0; i < tutorial.getNumThemes(); ++i) {
            const gameAPI::Tutorial::Theme* theme = tutorial.getTheme(i);
            if (theme && theme->isComplete && !done.find(theme->name.c_str())) done.addBool(theme->name.c_str(), true);
        }
    }
    if (done.find(kLastTutorial) && gActive && !gCompleted) {
        gCompleted = true;
        state().remove("completed");
        state().addBool("completed", true);
        saveState();
        installRequestHooks(false);
        dropAnswers();
    }
}

void onEvent(uint8_t id, void* data) {
    StarBase* base = static_cast<StarBase*>(data);
    if (gSkipTutorialRequested) {
        if (id == EVENT_SCENE_LOADED && isOwn(base)) {
            setSkipTutorialRequested(false);
            callLuaProc("TutorialManager", "_skipTutorial");
        } else if (id == EVENT_STAR_BASE_REMOVED && gActive) {
            removeSelf();
        }
        return;
    }
    if (!gActive) return;
    if (gCompleted) {
        if (id == EVENT_STAR_BASE_READY && isOwn(base)) applyTutorials(*base);
        else if (id == EVENT_SCENE_LOADED && isOwn(base)) applyBuildings(*base);
        return;
    }
    if (id == EVENT_STAR_BASE_REMOVED && base) {
        if (isOwn(base)) {
            recordBase(*base);
            updateTutorials();
            saveState();
        } else if (base->getMode() == StarBase::modeAttack) {
            updateTutorials();
            saveState();
        }
    } else if (id == EVENT_ATTACK_FINISHED && gameAPI::gStarBase &&
               gameAPI::gStarBase->getMode() == StarBase::modeAttack) {
        recordResources(*gameAPI::gStarBase);
        saveState();
    }
}

void deliverAnswers(float dt) {
    if (!app::isActive() || gAnswers.empty()) return;
    LocalAnswer& first = gAnswers.front();
    first.delay -= dt;
    if (first.delay > 0.f) return;
    LocalAnswer answer = std::move(first);
    gAnswers.pop_front();
    if (answer.endsMode) removeSelf();
    GSResponseInfo info;
    info.request = answer.request.get();
    info.queue = answer.queue;
    info.url = answer.path.c_str();
    info.status = answer.endsMode ? sFailed : sCompleted;
    info.data = reinterpret_cast<const uint8_t*>(answer.body.data());
    info.dataSize = static_cast<uint32_t>(answer.body.size());
    // As the request client does: event 80, then the request's own completion.
    GSCompletion done = std::move(answer.request->onFinished);
    answer.request->onFinished = nullptr;
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_FINISHED, &info);
    if (done) done(info);
}

}  // namespace offline_mode
