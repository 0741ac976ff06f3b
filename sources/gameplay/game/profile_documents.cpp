#include "sources/gameplay/game/profile_documents.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/localization.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/script/elem_exports.h"
#include "core/prerequisites.h"
#include "gs_protocol.pb.h"
#include "lua/luaBind.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/shop/OfferForAdvisor.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameplay/game/game.h"
#include "tools/tools.h"

namespace game {
namespace {

constexpr const char* kLocalFile = "profile.plist";
constexpr const char* kSubmitPath = "/proto_gs_api/star_base/owner/set_key_value";
constexpr const char* kOfferForAdvisor = "offer_for_advisor";
constexpr uint32_t kArenaSize = 16384;
constexpr uint32_t kLargeProfile = 32u * 1024 * 1024;
constexpr float kSubmitDelay = 1.0f;

// A document with the owner that scripts' handles into it check.
struct Document {
    plist::Element* root = nullptr;
    std::unique_ptr<plist_lua::TreeOwner> owner;

    void set(plist::Element* r) {
        owner.reset();
        delete root;
        root = r;
        if (root) owner = std::make_unique<plist_lua::TreeOwner>(root);
    }
};

Document gLocal;
Document gServer;
plist::Allocator* gArena = nullptr;
simple_string<33> gLastDigest;
float gCountdown = 0.0f;
void saveOffer(plist::Elem dict) { gameAPI::OfferForAdvisor::instance().save(dict); }
void loadOffer(plist::Elem dict) { gameAPI::OfferForAdvisor::instance().load(dict); }
AdvisorOfferHooks gOfferHooks = {&saveOffer, &loadOffer};

// The server profile on its way: its digest counts as sent once both requests succeeded.
struct Submission {
    uint64_t serial = 0;
    simple_string<33> digest;
    int pending = 0;
    bool failed = false;
};
Submission gSubmission;
uint64_t gNextSerial = 1;

bool profilesActive() {
    const gameAPI::StarBase* base = gameAPI::gStarBase;
    return base && (base->getMode() == gameAPI::StarBase::modeOwn || base->getMode() == gameAPI::StarBase::modeAttack);
}

// The document's tree with its long-lived owner: scripts may keep it past the call.
bool pushDocument(lua_State* L, void* document) {
    const auto* doc = static_cast<const Document*>(document);
    lua::push(L, plist_lua::makeElem(doc->root, *doc->owner));
    return true;
}

void callWith(const char* function, Document& doc) {
    if (!doc.root) return;
    callScript(function, {gameAPI::ScriptArg::boundObject(&doc, &pushDocument)});
}

void onSubmitAnswer(uint64_t serial, const GSResponseInfo& info) {
    if (serial != gSubmission.serial || gSubmission.pending <= 0) return;
    if (info.status != sCompleted || info.errorCode != 0) gSubmission.failed = true;
    if (--gSubmission.pending > 0) return;
    if (!gSubmission.failed) {
        gLastDigest = gSubmission.digest;
    } else {
        QUV_LOG_WARNING("The server did not take the profile; it goes again at the next countdown\n");
        if (gCountdown <= 0.0f) gCountdown = kSubmitDelay;
    }
}

GSRequest* sendKeyValue(const char* key, const void* value, uint32_t size, uint64_t serial) {
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "key", key);
    gs_protocol::add(params, "value", 5, value, size);
    gameAPI::protocol::sendActions(true);
    return GSProtocol::makeRequestImpl(kSubmitPath, params, GSProtocol::getDefaultQueue(),
                                       [serial](const GSResponseInfo& info) { onSubmitAnswer(serial, info); });
}

void reportLoadFailure(uint32_t size) {
    char text[256];
    snprintf(text, sizeof(text), "%s:%d, dataSize='%u'", "profile_documents.cpp", __LINE__, size);
    if (gPlatformCallbacks.analyticsEvent) gPlatformCallbacks.analyticsEvent(0, "plist_load", text);
}

// A property list in either form: the binary magic, or "<plist" before the last six bytes.
bool looksLikePlist(const char* data, uint32_t size) {
    if (!data || size <= 8) return false;
    if (memcmp(data, "REV3_PBH", 8) == 0) return true;
    const std::string_view text(data, size - 6);
    return text.find("<plist") != std::string_view::npos;
}

}  // namespace

void initProfiles() {
    if (gArena) gArena->release();
    gArena = plist::Allocator::create(kArenaSize);
    gCountdown = 0.0f;
    gameAPI::OfferForAdvisor::instance().readConfig();
    // The last session's server profile went with its arena: the next stored copy is taken.
    if (!gServer.root) {
        gServer.set(plist::createDict("", gArena));
        gLastDigest.clear();
    }
}

void shutdownProfiles() {
    if (!QUV_CHECK_AS(gArena, "mRefCount > 0")) return;
    // The server profile lives in the arena: it goes first, and with it what is known of
    // its digest, so that the next own base's stored copy is taken again.
    gServer.set(nullptr);
    gLastDigest.clear();
    gArena->release();
    gArena = nullptr;
}

void loadLocalProfile() {
    uint32_t size = 0;
    char* data = file::readData(file::stDocuments, kLocalFile, &size);
    plist::Element* root = data ? plist::load(data, size, nullptr) : nullptr;
    free(data);
    if (data && !root) QUV_LOG_ERROR("Local profile '%s' is unreadable; starting from an empty one\n", kLocalFile);
    if (!root || root->getType() != plist::tDict) {
        delete root;
        root = plist::createDict("", nullptr);
    }
    gLocal.set(root);
    gServer.set(plist::createDict("", gArena));
    gLastDigest.clear();
    gSubmission = Submission();
}

void freeProfiles() {
    gLocal.set(nullptr);
    gServer.set(nullptr);
}

void saveProfile() {
    if (!profilesActive()) return;
    callWith("onSaveProfile", gLocal);
    callWith("onSaveProfileServer", gServer);
    plist::Elem root(gServer.root);
    if (root.getType() == plist::tDict) {
        plist::Elem offer = root.addDict(kOfferForAdvisor);
        if (gServer.owner) gServer.owner->noteEdit();
        if (gOfferHooks.save) gOfferHooks.save(offer);
    } else {
        QUV_ASSERT(!plist::gTypeValidation);
        QUV_ASSERT(!plist::gCheckForConsistancy);
    }
    gCountdown = kSubmitDelay;
}

void submitProfile() {
    if (!profilesActive()) return;
    if (gLocal.root) {
        uint32_t size = 0;
        char* data = plist::save(gLocal.root, false, &size);
        if (!QUV_CHECK_LOG(data, "data", elInfo, "Couldn't save profile.\n")) return;
        // The text form counts its closing NUL, which the file does without.
        if (!file::writeData(file::stDocuments, kLocalFile, data, size > 0 ? size - 1 : 0, false, false))
            QUV_LOG_ERROR("Local profile could not be written to '%s'\n", kLocalFile);
        free(data);
    }
    if (gServer.root) {
        uint32_t size = 0;
        char* data = plist::save(gServer.root, true, &size);
        if (!QUV_CHECK_LOG(data, "data", elInfo, "Couldn't save profile.\n")) return;
        QUV_ASSERT_AS(size < kLargeProfile, "dataSize < 32 * 1024 * 1024");
        simple_string<33> digest;
        tools::md5Hex(data, static_cast<int>(size), digest);
        const bool inFlight = gSubmission.pending > 0 && gSubmission.digest == digest.c_str();
        if (digest != gLastDigest.c_str() && !inFlight) {
            const uint64_t serial = gNextSerial++;
            gSubmission = Submission();
            gSubmission.serial = serial;
            gSubmission.digest = digest;
            if (sendKeyValue("profileServer", data, size, serial) == GS_HANDLE_INVALID) {
                QUV_LOG_INFO("Couldn't send profile to server.\n");
                gSubmission = Submission();
            } else {
                gSubmission.pending = 1;
                if (!QUV_CHECK_LOG(
                        sendKeyValue("profileServerMD5", digest.c_str(), digest.length(), serial) != GS_HANDLE_INVALID,
                        "handle != GS_HANDLE_INVALID", elInfo, "Couldn't send profileMD5 to server.\n")) {
                    // Only the document went: its digest is not recorded, so it goes again.
                    gSubmission.failed = true;
                } else {
                    gSubmission.pending = 2;
                }
            }
        }
        free(data);
    }
    gCountdown = 0.0f;
}

void loadProfile() {
    if (!profilesActive()) return;
    applyProfileLanguage();
    callWith("onLoadProfile", gLocal);
    callWith("onLoadProfileServer", gServer);
    if (!gOfferHooks.load) return;
    // The server's copy last, so that it wins when both exist.
    for (const Document* doc : {&gLocal, &gServer}) {
        plist::Elem root(doc->root);
        if (root.getType() != plist::tDict) continue;
        plist::Elem offer = root.get(kOfferForAdvisor);
        if (offer.getType() == plist::tDict) gOfferHooks.load(offer);
    }
}

void setProfile(const char* data, uint32_t size, const char* expectedDigest) {
    simple_string<33> digest;
    tools::md5Hex(data ? data : "", data ? static_cast<int>(size) : 0, digest);
    if (digest == gLastDigest.c_str()) return;
    if (expectedDigest && *expectedDigest && digest != expectedDigest) return;
    if (!QUV_CHECK_AS(looksLikePlist(data, size), "wtf!?")) return;
    gServer.set(nullptr);
    plist::Element* root = plist::load(data, size, gArena);
    if (!root) {
        reportLoadFailure(size);
        QUV_LOG_ERROR("Couldn't read profile plist data\n");
        return;
    }
    gServer.set(root);
    gLastDigest = digest;
}

void applyProfileLanguage() {
    int language = localization::numLanguages;
    if (gLocal.root) {
        const char* name = plist::Elem(gLocal.root).getByPath("settings.language").getString(nullptr);
        if (name) language = localization::getLanguageByName(name);
    }
    if ((language < 0 || language >= localization::numLanguages) && gPlatformCallbacks.getLanguage) {
        language = gPlatformCallbacks.getLanguage();
        // A system locale without a language of ours (C, POSIX) reads English, as the
        // configuration update chooses it.
        if (!localization::isLanguageSupported(language)) language = localization::lEnglish;
    }
    localization::setLanguage(language, false);
    localization::reloadStrings();
}

void updateSubmitCountdown(float dt) {
    if (gCountdown <= 0.0f) return;
    gCountdown -= dt;
    if (gCountdown <= 0.0f) submitProfile();
}

void setAdvisorOfferHooks(const AdvisorOfferHooks& hooks) { gOfferHooks = hooks; }

plist::Element* getLocalProfile() { return gLocal.root; }
plist::Element* getServerProfile() { return gServer.root; }
float getSubmitCountdown() { return gCountdown; }
const char* getLastProfileDigest() { return gLastDigest.c_str(); }

}  // namespace game
