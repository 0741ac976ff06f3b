#include "sources/gameAPI/protocol/privacy/gdpr.h"

#include <cstdlib>
#include <string>

#include "common/account.h"
#include "common/localization.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "news.pb.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI::gdpr {
namespace {

constexpr const char* kFileNames[numAgreementTypes] = {"terms_of_service", "privacy_policy", "opting_out"};
constexpr const char* kAgreementsPath = "proto_gs_api/gdpr/get_gdpr_agreements";
constexpr const char* kAcceptPath = "proto_gs_api/gdpr/accepted_gdpr_agreements";
constexpr const char* kEmailPath = "proto_gs_api/gdpr/set_player_email";
// The platform's own consent screen already covered the agreements.
constexpr int32_t kConsentFlagGdprShown = 3;

std::vector<Agreement> gAgreements;
GSRequest* gRequestHandle = GS_HANDLE_INVALID;
GSRequest* gAcceptHandle = GS_HANDLE_INVALID;
GSRequest* gEmailHandle = GS_HANDLE_INVALID;
uint32_t gAcceptTime = 0;  // the server time of the acceptance in flight
std::string gEmail;
bool gNeedAccept = false;
uint32_t gFinishTimestamp = 0;
bool gPlayerSee = false;
int64_t (*gServerClock)() = nullptr;

uint32_t serverNow() {
    return static_cast<uint32_t>(gServerClock ? gServerClock() : GSProtocol::getServerTimeCurrent());
}

bool typeOk(int32_t type) {
    if (type >= 0 && type < numAgreementTypes) return true;
    QUV_ASSERT_AT(__FILE__, __LINE__, "agreementType < AgreementType::numAgreementTypes");
    return false;
}

void addBool(plist::Elem dict, const char* name, bool value) {
    plist::Element* e = plist::createBool(name, nullptr);
    if (!e) return;
    static_cast<plist::Bool*>(e)->set(value);
    if (!static_cast<plist::Array*>(dict.element())->addValue(e)) delete e;
}

bool readRecord(plist::Elem d, Agreement& a) {
    if (d.getType() != plist::tDict) return false;
    a.type = d.get("type").getInt(0);
    if (a.type < 0 || a.type >= numAgreementTypes) return false;
    a.id = static_cast<uint32_t>(d.get("id").getInt(0));
    a.showedTimestamp = static_cast<uint32_t>(d.get("showed_timestamp").getInt(0));
    a.effectiveTimestamp = static_cast<uint32_t>(d.get("effective_timestamp").getInt(0));
    a.acceptTimestamp = static_cast<uint32_t>(d.get("accept_timestamp").getInt(0));
    a.version = d.get("version").getString("");
    a.playerUid = d.get("player_uid").getString("");
    a.playerSee = d.get("player_see").getBool(false);
    const plist::Elem localizations = d.get("localizations");
    for (int i = 0; i < kNumLanguages; ++i) {
        const plist::Elem entry = localizations.getAt(i);
        a.names[i] = entry.get("name").getString("");
        a.texts[i] = entry.get("text").getString("");
    }
    return true;
}

bool writeRecord(const Agreement& a) {
    const char* name = fileName(a.type);
    if (!name) return false;
    plist::Element* root = plist::createDict("", nullptr);
    if (!root) return false;
    plist::Elem d(root);
    d.addInt("id", static_cast<int>(a.id));
    d.addInt("type", a.type);
    d.addInt("showed_timestamp", static_cast<int>(a.showedTimestamp));
    d.addInt("effective_timestamp", static_cast<int>(a.effectiveTimestamp));
    d.addInt("accept_timestamp", static_cast<int>(a.acceptTimestamp));
    d.addString("version", a.version.c_str());
    d.addString("player_uid", a.playerUid.c_str());
    addBool(d, "player_see", a.playerSee);
    const plist::Elem localizations = d.addArray("localizations");
    for (int i = 0; i < kNumLanguages; ++i) {
        const plist::Elem entry = localizations.addDict(nullptr);
        entry.addString("name", a.names[i].c_str());
        entry.addString("text", a.texts[i].c_str());
    }
    uint32_t size = 0;
    char* bytes = plist::save(root, true, &size);
    delete root;
    bool written = false;
    if (bytes) written = file::writeData(file::stDocuments, name, bytes, size, true, false);
    if (!written) QUV_LOG_ERROR("Privacy agreement file '%s' could not be written\n", name);
    free(bytes);
    return written;
}

template <class Entries>
void fillTexts(std::string (&out)[kNumLanguages], const Entries& entries) {
    for (const auto& entry : entries) {
        const int language = localization::getLanguageByName(entry.language().c_str());
        if (language >= 0 && language < kNumLanguages) out[language] = entry.text();
    }
}

void onAgreementsAnswer(const GSResponseInfo& info) {
    gRequestHandle = GS_HANDLE_INVALID;
    if (info.status != sCompleted) return;  // the old list stays
    applyAgreementsAnswer(info.data, info.data ? info.dataSize : 0);
}

void onAcceptAnswer(const GSResponseInfo& info) {
    gAcceptHandle = GS_HANDLE_INVALID;
    if (info.status != sCompleted) {
        // Nothing counts as accepted: the player is asked again.
        QUV_LOG_WARNING("Privacy agreements acceptance failed (status %d, error %d)\n", info.status, info.errorCode);
        return;
    }
    for (Agreement& a : gAgreements) {
        a.acceptTimestamp = gAcceptTime;
        a.playerSee = true;
    }
    gNeedAccept = false;
    save();
}

void onEmailAnswer(const GSResponseInfo& info) {
    gEmailHandle = GS_HANDLE_INVALID;
    // Forgotten, so that the same address can be sent again.
    if (info.status != sCompleted) gEmail.clear();
}

}  // namespace

const char* fileName(int32_t type) { return type >= 0 && type < numAgreementTypes ? kFileNames[type] : nullptr; }

bool applyAgreementsAnswer(const void* body, uint32_t size) {
    game_logic::news::GdprList answer;
    if (!answer.ParseFromArray(body ? body : "", body ? static_cast<int>(size) : 0)) {
        QUV_LOG_WARNING("Privacy agreements answer could not be read (%u bytes)\n", size);
        return false;
    }
    gFinishTimestamp = answer.finish_timestamp();
    gAgreements.clear();
    for (const game_logic::news::Gdpr& g : answer.agreements()) {
        Agreement& a = gAgreements.emplace_back();
        a.type = static_cast<int32_t>(g.type()) - 1;
        a.id = g.id();
        a.showedTimestamp = answer.showed_timestamp();
        a.effectiveTimestamp = g.effective_timestamp();
        a.version = g.version();
        a.playerUid = account::getId();
        fillTexts(a.names, g.names());
        fillTexts(a.texts, g.texts());
        if (a.names[0].empty()) a.names[0] = g.name();
        if (a.texts[0].empty()) a.texts[0] = g.text();
    }
    QUV_LOG_INFO("Privacy agreements received: %d\n", static_cast<int>(gAgreements.size()));
    save();
    return true;
}

void load() {
    gAgreements.clear();
    for (int32_t type = 0; type < numAgreementTypes; ++type) {
        uint32_t size = 0;
        char* bytes = file::readData(file::stDocuments, kFileNames[type], &size);
        if (!bytes) continue;
        plist::Element* root = plist::load(bytes, size, nullptr);
        free(bytes);
        Agreement a;
        if (root && readRecord(plist::Elem(root), a))
            gAgreements.push_back(std::move(a));
        else
            QUV_LOG_WARNING("Privacy agreement file '%s' could not be read: skipped\n", kFileNames[type]);
        delete root;
    }
}

void save() {
    for (const Agreement& a : gAgreements) writeRecord(a);
}

void requestAgreements(const game_logic::profile_data::ProfileData& profile) {
    if (gPlatformCallbacks.consentHasFlag && gPlatformCallbacks.consentHasFlag(kConsentFlagGdprShown)) return;
    if (profile.has_email()) gEmail = profile.email();
    gNeedAccept = profile.gdpr_agreements_pending();
    gFinishTimestamp = profile.gdpr_expire_time();
    if (gRequestHandle != GS_HANDLE_INVALID) return;  // the answer in flight is the fresh list

    bool needed = gAgreements.empty();
    if (gNeedAccept && !needed) {
        needed = profile.gdpr_agreement_ids_size() == 0;
        for (uint32_t id : profile.gdpr_agreement_ids()) {
            bool known = false;
            for (const Agreement& a : gAgreements)
                if (a.id == id && a.playerUid == profile.player_id()) known = true;
            if (!known) needed = true;
        }
    }
    if (!needed) return;
    gRequestHandle = GSProtocol::makeRequestImpl(kAgreementsPath, {}, GSProtocol::getDefaultQueue());
    QUV_ASSERT_AS(gRequestHandle != GS_HANDLE_INVALID, "gRequestHandle != GS_HANDLE_INVALID");
}

bool accept() {
    if (gAgreements.empty() || gRequestHandle != GS_HANDLE_INVALID || gAcceptHandle != GS_HANDLE_INVALID) return false;
    const uint32_t now = serverNow();
    // Every id, however long the list grows.
    std::string ids;
    for (const Agreement& a : gAgreements) {
        if (!ids.empty()) ids += ',';
        ids += std::to_string(a.id);
    }
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "gdpr_ids", ids.c_str());
    gs_protocol::add(params, "showed_datetime", std::to_string(gAgreements[0].showedTimestamp).c_str());
    gs_protocol::addBool(params, "is_expired", now >= gFinishTimestamp);
    gAcceptHandle = GSProtocol::makeRequestImpl(kAcceptPath, params, GSProtocol::getDefaultQueue());
    if (!QUV_CHECK_AS(gAcceptHandle != GS_HANDLE_INVALID, "handle != GS_HANDLE_INVALID")) return false;
    gAcceptTime = now;
    return true;
}

void agreementsView() {
    if (!gNeedAccept || !hasAgreements()) return;
    if (protocol::getMode() != StarBaseModes::modeOwn) return;
    protocol::addAction("agreements_view", {protocol::Param("is_expired", serverNow() >= gFinishTimestamp)});
}

bool setEmail(const char* email) {
    if (!email) return false;
    if (gEmail == email || gEmailHandle != GS_HANDLE_INVALID) return false;
    gEmail = email;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "email", email);
    gEmailHandle = GSProtocol::makeRequestImpl(kEmailPath, params, GSProtocol::getDefaultQueue());
    if (!QUV_CHECK_AS(gEmailHandle != GS_HANDLE_INVALID, "gEmailHandle != GS_HANDLE_INVALID")) {
        gEmail.clear();  // not sent: the address may be tried again
        return false;
    }
    return true;
}

void onEvent(uint8_t id, void* data) {
    if (id != EVENT_GS_REQUEST_FINISHED || !data) return;
    const auto& info = *static_cast<const GSResponseInfo*>(data);
    if (!info.request) return;
    if (info.request == gRequestHandle)
        onAgreementsAnswer(info);
    else if (info.request == gAcceptHandle)
        onAcceptAnswer(info);
    else if (info.request == gEmailHandle)
        onEmailAnswer(info);
}

void setServerClock(int64_t (*serverTime)()) { gServerClock = serverTime; }

void reset() {
    gAgreements.clear();
    gRequestHandle = GS_HANDLE_INVALID;
    gAcceptHandle = GS_HANDLE_INVALID;
    gEmailHandle = GS_HANDLE_INVALID;
    gAcceptTime = 0;
    gEmail.clear();
    gNeedAccept = false;
    gFinishTimestamp = 0;
    gPlayerSee = false;
}

const std::vector<Agreement>& getAgreements() { return gAgreements; }
bool hasAgreements() { return !gAgreements.empty() && gRequestHandle == GS_HANDLE_INVALID; }
bool needAccept() { return gNeedAccept; }
uint32_t getFinishTimestamp() { return gFinishTimestamp; }
bool isPlayerSeeSet() { return gPlayerSee; }
void setPlayerSee() { gPlayerSee = true; }

bool needShowToPlayer() { return gNeedAccept && hasAgreements() && !(gPlayerSee && gFinishTimestamp >= serverNow()); }

const char* getEmail() { return gEmail.c_str(); }

const Agreement* findAgreement(int32_t type) {
    if (!typeOk(type)) return nullptr;
    for (const Agreement& a : gAgreements)
        if (a.type == type) return &a;
    return nullptr;
}

bool needAcceptAgreements() { return needAccept() && hasAgreements(); }

const char* agreementText(AgreementType type) {
    const Agreement* a = findAgreement(type);
    if (!a) return nullptr;
    const int language = localization::getCurrentLanguage();
    if (language >= 0 && language < kNumLanguages && !a->texts[language].empty()) return a->texts[language].c_str();
    return a->texts[0].c_str();
}

bool isAgreementSeen(AgreementType type) {
    const Agreement* a = findAgreement(type);
    return a && a->playerSee;
}

uint32_t getAcceptTimestamp() { return gAgreements.empty() ? 0 : gAgreements.front().acceptTimestamp; }

void setAgreementSee(int32_t type) {
    if (!typeOk(type)) return;
    for (Agreement& a : gAgreements) {
        if (a.type != type || a.playerSee) continue;
        a.playerSee = true;
        save();
        return;
    }
}

bool isRequesting() { return gRequestHandle != GS_HANDLE_INVALID; }
bool isAccepting() { return gAcceptHandle != GS_HANDLE_INVALID; }
bool isSendingEmail() { return gEmailHandle != GS_HANDLE_INVALID; }

}  // namespace gameAPI::gdpr
