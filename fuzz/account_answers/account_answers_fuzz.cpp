// Outside bytes as the answers of the account's and the player's service requests, through
// their own handlers. The first byte picks the request: 0 the authentication, 1 a social
// service's status check, 2 a web portal's connect, 3 the migration key, 4 the migration
// key's check, 5 a coupon, 6 a purchase's validation (repeated while the server asks),
// 7 the chat credentials (their body as the chat module stores it); with bit 3 set, 1 is
// the login hook's data instead (Facebook's, or Yandex's with bit 4). The second byte is
// the status and error code, the rest the body (for a failed authentication also the
// update address). Whatever the bytes: ids and texts stay within their capacities,
// service states in range, the crystals count whole and only what the answer gave, every
// purchase finished once, and the chat's port and wait usable. A broken rule traps.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/account.h"
#include "common/config.h"
#include "common/signin/signin.h"
#include "core/event.h"
#include "core/file/durable_writes.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "fuzz/support/answers.h"
#include "fuzz/support/own_profile.h"
#include "fuzz/support/star_base_world.h"
#include "network/chat/private/chat_private.h"
#include "network/purchase/purchase.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/protocol/migration/account_migration.h"
#include "sources/gameAPI/protocol/migration/coupons.h"

namespace {

namespace answers = fuzz::answers;
using gameAPI::ScriptArg;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "account answer rule broken at line %d\n", line);
    __builtin_trap();
}

// The own base's script object: the calls it gets, with their first two arguments.
struct Call {
    std::string method;
    std::string text;
    int64_t number = 0;
};

class RecordingView final : public gameAPI::StarBaseView {
public:
    std::vector<Call> calls;
    bool hasScriptObject() const override { return true; }
    void call(const gameAPI::ScriptCallback& callback, std::initializer_list<ScriptArg> args) override {
        Call c;
        c.method = callback.name;
        for (const ScriptArg& a : args) {
            if (a.kind == ScriptArg::kText)
                c.text = a.text ? a.text : "(nil)";
            else if (c.number == 0)
                c.number = static_cast<int64_t>(a.number);
        }
        calls.push_back(c);
    }
    void createBuildingObject(gameAPI::Building&) override {}
    bool createGarbageObject(gameAPI::Garbage&) override { return true; }
    bool createDecorationObject(gameAPI::Decoration&) override { return true; }
};

RecordingView gView;
gameAPI::StarBase* gBase = nullptr;
int gPurchasesFinished = 0;
int gAlerts = 0;

const char kItems[] = R"(<plist><dict><key>items</key><dict>
  <key>advisor</key><dict><key>subscription</key><true/></dict>
  <key>crys500</key><dict><key>def_title</key><string>500</string></dict>
</dict></dict></plist>)";

std::string text(const answers::Answer& a) {
    return std::string(reinterpret_cast<const char*>(a.body), a.size).c_str();
}

void checkAccount() {
    expect(std::strlen(account::getId()) < 64);
    for (int s = 0; s < account::numServices; ++s) {
        const int state = account::getServiceState(s);
        expect(state >= 0 && state < account::numServiceStates);
        const plist::Elem status = account::getServiceStatus(s);
        expect(status.isNull() || status.getType() == plist::tDict);
    }
}

void authenticate(answers::Answer a) {
    account::_setAuthenticatedID("", false);
    expect(account::authenticate() && answers::waiting("proto_gs_api/credentials/init/generate"));
    const std::string message = text(a);
    a.errorMessage = message.c_str();
    gAlerts = 0;
    answers::answer(a, "credentials/init/generate");
    checkAccount();
    // A completed answer names the account (cut to its capacity); any other tells the
    // player once.
    if (a.status == sCompleted) {
        std::unique_ptr<plist::Element> tree;
        if (GSProtocol::isPlistBody(a.body, a.size))
            tree.reset(plist::load(reinterpret_cast<const char*>(a.body), a.size, nullptr));
        const std::string id = plist::Elem(tree.get()).get("id").getString("");
        expect(id.compare(0, std::strlen(account::getId()), account::getId()) == 0);
        expect(gAlerts == 0);
    } else {
        expect(gAlerts == 1 && std::strlen(account::getUpdateUrl()) < 256);
    }
    account::_setAuthenticatedID("fuzz-account", false);
}

// The body as the login hook's data, a success when the status is; a status check it
// starts waits unanswered.
void loginData(const answers::Answer& a, bool yandex) {
    const int service = yandex ? account::sYandex : account::sFacebook;
    (yandex ? &account::_onYandexLoginResult : &account::_onFacebookLoginResult)(a.status == sCompleted, a.body, a.size);
    checkAccount();
    const int state = account::getServiceState(service);
    expect(state == account::ssRequestingStatus || state == account::ssDisconnected);
    account::signOutService(service);
}

void serviceStatus(const answers::Answer& a) {
    static const char kLogin[] = "<plist><dict><key>id</key><string>fb-1</string></dict></plist>";
    account::_onFacebookLoginResult(true, kLogin, sizeof(kLogin) - 1);
    expect(account::getServiceState(account::sFacebook) == account::ssRequestingStatus);
    answers::answer(a, "facebook/check");
    checkAccount();
    const int state = account::getServiceState(account::sFacebook);
    expect(state == account::ssStatusReceived || state == account::ssDisconnected);
    expect((state == account::ssStatusReceived) == !account::getServiceStatus(account::sFacebook).isNull());
    account::signOutService(account::sFacebook);
}

void portalConnect(const answers::Answer& a) {
    expect(account::connectService(account::sArmorGames));
    expect(account::getServiceState(account::sArmorGames) == account::ssConnecting);
    answers::answer(a, "armorgames/connect");
    checkAccount();
    const int state = account::getServiceState(account::sArmorGames);
    expect(state == account::ssConnected || state == account::ssDisconnected);
    if (!*account::getId()) account::_setAuthenticatedID("fuzz-account", false);
    account::signOutService(account::sArmorGames);
}

void migrationKey(const answers::Answer& a) {
    expect(gameAPI::accMigration::obtainKey());
    gView.calls.clear();
    answers::answer(a, "generate_account_token");
    expect(gView.calls.size() == 1 && gView.calls[0].method == "onSecretKeyObtained");
    expect(gView.calls[0].text.size() < 16);
}

void migrationCheck(const answers::Answer& a) {
    gameAPI::accMigration::checkKeyOnServer("key");
    gView.calls.clear();
    answers::answer(a, "find_account_by_token");
    expect(gView.calls.size() == 1);
    const Call& c = gView.calls[0];
    expect(c.method == "onSecretKeyValidated" || c.method == "onSecretKeyInvalidated");
    expect(c.text.size() < 64 && (c.method != "onSecretKeyValidated" || a.status == sCompleted));
}

void coupon(const answers::Answer& a, bool rich) {
    // A rich player holds nearly all the crystals a count can.
    const int32_t held = gBase->getCrystals();
    const int32_t start = rich ? INT32_MAX - 1000 : 100;
    expect(gBase->addCrystals(start - held, "fuzz"));
    expect(gameAPI::coupons::useKey("CODE"));
    gView.calls.clear();
    answers::answer(a, "apply_coupon");
    const int32_t now = gBase->getCrystals();
    expect(now >= 0);
    const Call* result = nullptr;
    for (const Call& c : gView.calls)
        if (c.method == "onCouponApplyResult") result = &c;
    expect(result != nullptr);
    // The crystals the scripts hear of are the crystals added.
    expect(static_cast<int64_t>(now) - start == (result->number > 0 ? result->number : 0));
}

void onPurchaseFinished(uint8_t, void* data) {
    ++gPurchasesFinished;
    const auto* r = static_cast<const purchase::PurchaseResult*>(data);
    expect(r && r->result >= purchase::rFailed && r->result <= purchase::rAlreadyConsumed && r->error &&
           r->transactionId && r->receipt);
    expect(!r->answer || r->result != purchase::rFailed);
}

bool consume(const purchase::ProductInfo& product, const char* item, purchase::FinishCallback done) {
    purchase::StoreResult r;
    r.status = purchase::ssConsumed;
    r.product = product.productId.c_str();
    r.item = item;
    done(&r, 1);
    return true;
}

void validation(const answers::Answer& a, bool subscription) {
    static const uint8_t kReceipt[] = {1, 2, 3, 4};
    purchase::StoreResult r;
    r.status = purchase::ssPurchased;
    r.product = subscription ? "advisor" : "crys500";
    r.receipt = kReceipt;
    r.receiptSize = sizeof(kReceipt);
    gPurchasesFinished = 0;
    purchase::purchaseFinishCallback(&r, 1);
    // The same answer again while the server asks again, at most three times in all.
    int attempts = 0;
    while (answers::waiting("proto_gs_api/purchase/validate")) {
        expect(++attempts <= 3);
        answers::answer(a, "purchase/validate");
    }
    expect(attempts >= 1 && gPurchasesFinished == 1 && purchase::getQueue().empty());
}

void chatCredentials(const answers::Answer& a) {
    std::unique_ptr<plist::Element> tree(plist::load(reinterpret_cast<const char*>(a.body), a.size, nullptr));
    const int before = chat::_connectParams().runtimeTimeout;
    chat::_takeCredentials(plist::Elem(tree.get()));
    const chat::ConnectParams p = chat::_connectParams();
    expect(p.port >= 0 && p.port <= 65535);
    expect(p.runtimeTimeout >= 0 && p.runtimeTimeout <= 60000);
    if (plist::Elem(tree.get()).get("chat_runtime_timeout").isNull()) expect(p.runtimeTimeout == before);
    expect(p.jid.length() < 128 && p.password.length() < 64 && p.url.length() < 512);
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
    gPlatformCallbacks.showAlert = [](const char*, const char*, void (*)()) { ++gAlerts; };
    gPlatformCallbacks.getWebPublisher = [] { return static_cast<int32_t>(account::wpArmorGames); };
    gPlatformCallbacks.getLaunchParam = [](const char*, char* out, unsigned size) {
        std::snprintf(out, size, "%s", "portal-user");
        return true;
    };
    answers::install();
    account::init();
    account::initServices();
    answers::dropAll();  // the definitions request has no server here
    account::_setAuthenticatedID("fuzz-account", false);

    config::init();
    config::set(config::ctPurchases, plist::load(kItems, sizeof(kItems) - 1, nullptr), "");
    purchase::StoreHooks store;
    store.validationPath = "proto_gs_api/purchase/validate";
    store.consume = &consume;
    purchase::setStoreHooks(store);
    purchase::init();
    purchase::loadItems();
    EventManager::instance()->registerCallback(EVENT_PURCHASE_FINISHED, &onPurchaseFinished);
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &gameAPI::accMigration::onEvent);

    game_logic::profile_data::ProfileData own = fuzz::ownProfile("fuzz-account");
    gBase = new gameAPI::StarBase(own, &gView);
    gameAPI::gStarBase = gBase;
    gameAPI::accMigration::setHooks({nullptr, [] { return gBase; }});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 16)) return 0;
    answers::Answer a;
    a.status = answers::statusOf(data[1]);
    static constexpr int32_t kCodes[] = {0, 505, 999006, 30001, 282202, 282207, 282500, 282208};
    a.errorCode = a.status == sCompleted ? 0 : kCodes[(data[1] >> 3) & 7];
    a.body = data + 2;
    a.size = static_cast<uint32_t>(size - 2);
    switch (data[0] & 7) {
        case 0:
            authenticate(a);
            break;
        case 1:
            if (data[0] & 8) loginData(a, data[0] & 16);
            else serviceStatus(a);
            break;
        case 2:
            portalConnect(a);
            break;
        case 3:
            migrationKey(a);
            break;
        case 4:
            migrationCheck(a);
            break;
        case 5:
            coupon(a, data[0] & 8);
            break;
        case 6:
            validation(a, data[0] & 8);
            break;
        default:
            chatCredentials(a);
            break;
    }
    answers::dropAll();
    return 0;
}
