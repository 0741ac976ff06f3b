#include "sources/developer/offline_mode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "core/Vary.h"
#include "core/app_state.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "lua/luaQuvCall.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tools/tools.h"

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

void recordResources(const StarBase& base) {
    Node& resources = child(child(state(), "starbase", plist::tDict), "resources", plist::tDict);
    resources.children.clear();
    resources.addInt("crystals", base.getCrystals());
    resources.addInt("titan", base.getResource(gameAPI::resources::rtTitan));
    resources.addInt("energy", base.getResource(gameAPI::resources::rtEnergy));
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
        grantCost(base, gameAPI::Building::getInfo_upgradeCostResource(type, 0), base.getBuildingUpgradeCost(type, 0));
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

GSRequest* answerLocally(const char* actionOrURL, const gs_protocol::KeyValues&, GSQueue* queue) {
    for (const char* path : kLocalPaths) {
        if (strcmp(actionOrURL, path) != 0) continue;
        LocalAnswer answer;
        answer.path = path;
        answer.request = std::make_unique<GSRequest>();
        answer.request->url = path;
        answer.request->queue = queue;
        answer.queue = queue;
        answer.delay = kLocalAnswerDelay;
        GSRequest* handle = answer.request.get();
        gAnswers.push_back(std::move(answer));
        return handle;
    }
    return GS_HANDLE_INVALID;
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
void setSkipTutorialRequested(bool requested) { gSkipTutorialRequested = requested; }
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
    installHandlers(true);
    if (!gCompleted) GSProtocol::setRequestHook(&answerLocally);
    return true;
}

void removeSelf() {
    gState = Node();
    gHaveState = false;
    if (file::exists(file::stDocuments, kFileName)) file::remove(file::stDocuments, kFileName);
    GSProtocol::setRequestHook(nullptr);
    dropAnswers();
    installHandlers(false);
    gActive = false;
    gCompleted = false;
    gSkipTutorialRequested = false;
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
        GSProtocol::setRequestHook(nullptr);
        dropAnswers();
    }
}

void onEvent(uint8_t id, void* data) {
    StarBase* base = static_cast<StarBase*>(data);
    if (gSkipTutorialRequested) {
        if (id == EVENT_SCENE_LOADED && isOwn(base)) {
            gSkipTutorialRequested = false;
            callLuaProc("TutorialManager", "_skipTutorial");
        } else if (id == EVENT_STAR_BASE_REMOVED) {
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
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_FINISHED, &info);
}

}  // namespace offline_mode
