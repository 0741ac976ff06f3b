#include "sources/gameAPI/protocol/migration/account_migration.h"

#include <cstring>

#include "common/account.h"
#include "core/Vary.h"
#include "core/containers/simple_string.h"
#include "core/event_ids.h"
#include "core/plist/plist.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/chat/chat.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI::accMigration {

namespace {

constexpr const char* kBasePath = "proto_gs_api/credentials/init/";

GSRequest* gRequestMigrationKeyHandle = GS_HANDLE_INVALID;
GSRequest* gValidateMigrationKeyHandle = GS_HANDLE_INVALID;
Hooks gHooks;

template <unsigned N>
void copyCut(simple_string<N>& out, const char* text) {
    out.clear();
    out.append(text, static_cast<unsigned>(strnlen(text, N - 1)));
}

simple_string<64> path(const char* request) {
    simple_string<64> out(kBasePath);
    out.append(request);
    return out;
}

class DeferredSetAccountIdCaller : public Vary {
public:
    explicit DeferredSetAccountIdCaller(const char* accountId) { copyCut(mAccountId, accountId); }

    bool update(float) override {
        chat::disconnect();
        if (gHooks.switchAccount) gHooks.switchAccount(mAccountId.c_str());
        else QUV_LOG_ERROR("Account migration has no game root to switch the account!\n");
        return false;
    }
    void onRemovedFromQueue() override { delete this; }

private:
    simple_string<64> mAccountId;
};

// The scripts hear the answers only on the own base that holds their handler.
void onKeyAnswer(const GSResponseInfo& info) {
    StarBase* base = ownBase();
    if (info.status != sCompleted) {
        if (base) base->callScript("onSecretKeyObtained", {ScriptArg::t("Error"), ScriptArg::i(0)});
        return;
    }
    plist::Elem answer(info.info);
    simple_string<16> token;
    copyCut(token, answer.get("token").getString(""));
    const int32_t ttl = answer.get("ttl").getInt(0);
    if (base) base->callScript("onSecretKeyObtained", {ScriptArg::t(token.c_str()), ScriptArg::i(ttl)});
}

void onCheckAnswer(const GSResponseInfo& info) {
    StarBase* base = ownBase();
    if (!base) return;
    if (info.status != sCompleted) {
        base->callScript("onSecretKeyInvalidated", {ScriptArg::t("statusFailed")});
        return;
    }
    plist::Elem answer(info.info);
    if (!answer.get("exists").getBool(false)) {
        base->callScript("onSecretKeyInvalidated", {ScriptArg::t("wrongKey")});
        return;
    }
    simple_string<64> accountId;
    copyCut(accountId, answer.get("account_id").getString(""));
    base->callScript("onSecretKeyValidated", {ScriptArg::t(accountId.c_str()), ScriptArg::i(answer.get("new_level").getInt(0)),
                                              ScriptArg::i(base->getRank())});
}

}  // namespace

void setHooks(const Hooks& hooks) { gHooks = hooks; }

StarBase* currentBase() { return gHooks.starBase ? gHooks.starBase() : nullptr; }

StarBase* ownBase() {
    StarBase* base = currentBase();
    return base && base->getMode() == StarBaseModes::modeOwn ? base : nullptr;
}

bool obtainKey() {
    if (!currentBase()) return false;
    protocol::sendActions(true);
    gRequestMigrationKeyHandle =
        GSProtocol::makeRequestImpl(path("generate_account_token").c_str(), gs_protocol::KeyValues(), GSProtocol::getDefaultQueue());
    QUV_ASSERT_AS(gRequestMigrationKeyHandle != GS_HANDLE_INVALID, "gRequestMigrationKeyHandle != GS_HANDLE_INVALID");
    return true;
}

void checkKeyOnServer(const char* key) {
    if (!key) {
        QUV_LOG_ERROR("Migration key is invalid!\n");
        return;
    }
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "token", key);
    protocol::sendActions(true);
    gValidateMigrationKeyHandle =
        GSProtocol::makeRequestImpl(path("find_account_by_token").c_str(), params, GSProtocol::getDefaultQueue());
    QUV_ASSERT_AS(gValidateMigrationKeyHandle != GS_HANDLE_INVALID, "gValidateMigrationKeyHandle != GS_HANDLE_INVALID");
}

void perform_migration(const char* accountId) {
    if (!accountId || !*accountId) {
        QUV_LOG_ERROR("Account migration refused, the account id is empty!\n");
        return;
    }
    QUV_LOG_INFO("Account migration confirmed '%s'\n", account::maskId(accountId).c_str());
    auto* caller = new DeferredSetAccountIdCaller(accountId);
    if (!gDefaultManager || !gDefaultManager->addToQueue(caller, VARY_ROOT_QUEUE)) {
        QUV_LOG_ERROR("Account migration could not be scheduled!\n");
        delete caller;
    }
}

void onEvent(uint8_t event, void* data) {
    if (event != EVENT_GS_REQUEST_FINISHED || !data) return;
    const GSResponseInfo& info = *static_cast<const GSResponseInfo*>(data);
    if (info.request == GS_HANDLE_INVALID) return;
    if (info.request == gRequestMigrationKeyHandle) {
        gRequestMigrationKeyHandle = GS_HANDLE_INVALID;
        onKeyAnswer(info);
    } else if (info.request == gValidateMigrationKeyHandle) {
        gValidateMigrationKeyHandle = GS_HANDLE_INVALID;
        onCheckAnswer(info);
    }
}

}  // namespace gameAPI::accMigration
