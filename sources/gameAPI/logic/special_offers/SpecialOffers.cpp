#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "builds.pb.h"
#include "common/localization.h"
#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "modules.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "resources.pb.h"
#include "sources/gameAPI/logic/AppShell.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/logic/progress/ProgressRequest.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "special_offers.pb.h"

namespace gameAPI {

namespace so = game_logic::special_offers;

namespace {

constexpr const char* kGetCurrent = "proto_gs_api/special_offer/get_current";
constexpr const char* kPlayerSee = "proto_gs_api/special_offer/set_current_player_see";
constexpr const char* kSetAdSee = "proto_gs_api/special_offer_fortune/set_ad_see";
constexpr int32_t kNoLanguage = 18;

int64_t serverNow() { return clock().getServerTimeCurrent(); }

bool sameFormat(const std::string& format, const char* lower, const char* upper) {
    return format == lower || format == upper;
}

// Webp first, then png, from the list the texture loader's resolution picks.
std::string imageUrl(const so::ResourceUrl& message) {
    const bool hd = offerMedia().isNeed2x();
    const auto& list = hd ? message.hd_urls() : message.sd_urls();
    for (const auto& entry : list)
        if (sameFormat(entry.format(), "webp", "WEBP")) return entry.url().substr(0, 511);
    for (const auto& entry : list)
        if (sameFormat(entry.format(), "png", "PNG")) return entry.url().substr(0, 511);
    return {};
}

// The entry of the current language, else the first English one.
template <class Entry, class Usable>
const Entry* pickLocalised(const google::protobuf::RepeatedPtrField<Entry>& list, Usable&& usable) {
    const int32_t current = localization::getCurrentLanguage();
    const Entry* taken = nullptr;
    for (const Entry& entry : list) {
        if (!usable(entry)) continue;
        const int32_t proto = static_cast<int32_t>(entry.language());
        const int32_t lang = proto >= 1 && proto <= 13 ? proto - 1 : kNoLanguage;
        if (lang == current)
            taken = &entry;
        else if (proto == 1 && !taken)
            taken = &entry;
    }
    return taken;
}

std::string absoluteUrl(const std::string& url) {
    simple_string<512> out;
    if (!GSProtocol::constructURL(out, url.c_str())) return url;
    return out.c_str();
}

}  // namespace


void scheduleGameRestart() {
    QUV_LOG_WARNING("special offers: the game restarts to take the server's state.\n");
    appShell().scheduleRestart();
}

// ---- images ----

namespace {

void loadOfferImage(const char* url, std::shared_ptr<OfferMedia::ImageDone>& slot, OfferImagePtr& material,
                    const char* slotName, const char* failText) {
    if (!QUV_CHECK_AS(slot == nullptr, slotName)) return;
    const std::string absolute = absoluteUrl(url ? url : "");
    // The callback holds the material slot through the offer that owns both; the media
    // holds the callback weakly, so a completion after the offer is gone is dropped.
    OfferImagePtr* target = &material;
    std::string kept = absolute;
    slot = std::make_shared<OfferMedia::ImageDone>([target, kept, failText](OfferImagePtr image) {
        if (!image) {
            QUV_LOG_ERROR(failText, kept.c_str());
            return;
        }
        *target = std::move(image);
    });
    offerMedia().loadImage(absolute.c_str(), slot);
}

}  // namespace

void SpecialOffers::OfferInfo::loadButtonImage(const char* url) {
    loadOfferImage(url, mButtonCallback, buttonMaterial, "mButtonCallback == nullptr",
                   "Fail to load offer button at url: '%s'\n");
}

void SpecialOffers::OfferInfo::loadBackgroundImage(const char* url) {
    loadOfferImage(url, mBackgroundCallback, backgroundMaterial, "mBackgroundCallback == nullptr",
                   "Fail to load offer background at url: '%s'\n");
}

void SpecialOffers::OfferInfo::loadShopImage(const char* url) {
    loadOfferImage(url, mShopImageCallback, shopImageMaterial, "mShopImageCallback == nullptr",
                   "Fail to load offer shop image at url: '%s'\n");
}

// ---- the manager ----

SpecialOffers::SpecialOffers(BaseContext* starBase, int32_t type) : mStarBase(starBase), mType(type) {
    mVideoFolder.format("specialoffervideo%d", type);
    EventManager* events = EventManager::instance();
    for (uint8_t id : {EVENT_VIDEO_PACK_DOWNLOADED, EVENT_VIDEO_PACK_REFUSED})
        events->registerListener(id, this, false);
}

template <class Self>
auto SpecialOffers::requestsOf(Self& offers) {
    return std::array{&offers.mOfferRequest,    &offers.mApplyRequest,     &offers.mPlayerSeenRequest,
                      &offers.mStartBuyRequest, &offers.mCancelBuyRequest, &offers.mCrystalsPriceRequest,
                      &offers.mCancelRequest};
}

SpecialOffers::~SpecialOffers() {
    // Late answers are ignored: a failure path run from here would restart the game or
    // call the scripts about an offer that is going away.
    for (protocol::Request* request : requestsOf(*this)) request->cancel();
    EventManager* events = EventManager::instance();
    for (uint8_t id : {EVENT_VIDEO_PACK_DOWNLOADED, EVENT_VIDEO_PACK_REFUSED}) events->unregisterListener(id, this);
}

bool SpecialOffers::startRequest(protocol::Request& request, const char* handleName, const std::string& path,
                                 const gs_protocol::KeyValues& params, Reply onReply, GSQueue* queue) {
    request.forget();
    const auto onAnswer = [handleName, onReply = std::move(onReply)](const GSResponseInfo& info) {
        const bool completed = info.status == sCompleted;
        if (!completed)
            QUV_LOG_ERROR("onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is %s.\n", handleName);
        onReply(completed, info.data, info.dataSize);
    };
    return request.start(path, params, onAnswer, queue);
}

void SpecialOffers::cancelAnswered(protocol::Request& request) {
    if (request.isPending()) GSProtocol::cancelRequest(request.getHandle());
    request.forget();
}

int32_t SpecialOffers::offerTypeOfProto(int32_t value) {
    if (value >= 1 && value <= 5) return value - 1;
    if (value == 7) return SOT_CRYSTALS_DISCOUNT_V2;
    return SOT_END;
}

int32_t SpecialOffers::protoOfOfferType(int32_t type) { return type == SOT_CRYSTALS_DISCOUNT_V2 ? 7 : type + 1; }

int32_t SpecialOffers::gameResourceOfProto(uint32_t value) {
    switch (value) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        default:
            QUV_CHECK_AS(false, "!\"Unknown proto resource type!\"");
            return 3;
    }
}

int32_t SpecialOffers::discountedPrice(int32_t price, uint32_t percent) {
    const float share = (100.0f - static_cast<float>(percent)) / 100.0f;
    return static_cast<int32_t>(std::trunc(share * static_cast<float>(price) + 0.5f));
}

std::string SpecialOffers::typedRequestPath(const char* path) const {
    const char* segment = nullptr;
    switch (mType) {
        case SOT_CRYSTALS_DISCOUNT:
            segment = "/special_offer_discount/";
            break;
        case SOT_WHELL_OF_FORTUNE:
            segment = "/special_offer_fortune/";
            break;
        case SOT_MONETIZER:
            segment = "/special_offer_monetizer/";
            break;
        case SOT_BUILDINGS:
            segment = "/special_offer_buildings/";
            break;
        case SOT_CRYSTALS_DISCOUNT_V2:
            segment = "/special_offer_discount_v2/";
            break;
        default:
            break;
    }
    std::string out = path ? path : "";
    if (!segment) return out;
    static constexpr const char* kPlain = "/special_offer/";
    const size_t plainLength = strlen(kPlain);
    for (size_t at = out.find(kPlain); at != std::string::npos; at = out.find(kPlain, at + strlen(segment))) {
        if (out.size() - plainLength + strlen(segment) > 255) break;
        out.replace(at, plainLength, segment);
    }
    return out;
}

void SpecialOffers::callScript(const char* method) {
    if (mStarBase && mStarBase->hasScriptObject()) mStarBase->callScript(method);
}

std::string SpecialOffers::videoPackName() const {
    std::string name = mOffer ? std::string(mOffer->key.c_str()) + ".zip" : std::string();
    return name.substr(0, 63);
}

// ---- set-up ----

struct SpecialOffers::Common {
    const std::string* key = nullptr;
    bool complete = false;
    int32_t protoType = 0;
    uint64_t expiry = 0;
    bool isPlayerSee = false;
    bool needPlayerRepeatSee = false;
    bool needShowVideo = false;
    int64_t duration = 0;
    const so::ResourceUrl* button = nullptr;
    bool keepAfterApply = false;
    int32_t backgroundType = 1;
    bool needShowTimer = false;
    bool isAdSee = false;
};

void SpecialOffers::destroyOffer() { mOffer.reset(); }

bool SpecialOffers::_setupOffer(const Common& c) {
    if (mOffer && mOffer->isValid && getOfferTimeLeft() >= 0 && *c.key == mOffer->key.c_str()) return false;
    const int32_t type = offerTypeOfProto(c.protoType);
    if ((!c.complete || type == SOT_WHELL_OF_FORTUNE) && mStarBase && mStarBase->getMode() == BaseContext::modeOwn)
        offerMedia().removeVideoFolder(mVideoFolder.c_str());
    if (!c.complete) return false;
    if (!QUV_CHECK_AS(type < SOT_END, "offerType < SOT_END")) {
        QUV_LOG_ERROR("setupOffer(): incorrect offer type '%d'.\n", type);
        return false;
    }
    if (!QUV_CHECK_AS(type == mType, "offerType == mType")) {
        QUV_LOG_ERROR("setupOffer(): wrong offer type '%d'.\n", type);
        return false;
    }
    if (mOffer) {
        callScript("onCloseOfferPopup");
        if (mStarBase && mStarBase->hasScriptObject()) mStarBase->callScript("onChangeOffer", {ScriptArg::i(mType)});
        destroyOffer();
        // Late answers to the old offer's requests are ignored.
        const auto requests = requestsOf(*this);
        for (protocol::Request* request : std::span(requests).first<kOfferRequests>()) cancelAnswered(*request);
    }
    mOffer = std::make_unique<OfferInfo>();
    OfferInfo& o = *mOffer;
    o.isValid = true;
    o.key = c.key->c_str();
    o.buttonName.format("OffersButton%s%d", o.key.c_str(), mType);
    o.backgroundName.format("OffersBackground%s%d", o.key.c_str(), mType);
    o.isPlayerSee = c.isPlayerSee;
    o.needPlayerRepeatSee = c.needPlayerRepeatSee;
    o.needShowVideo = c.needShowVideo;
    o.duration = c.duration;
    o.keepAfterApply = c.keepAfterApply;
    o.needShowTimer = c.needShowTimer;
    o.isAdSee = c.isAdSee;
    if (c.backgroundType < 1) {
        o.discountBackgroundType = DBT_DEFAULT;
    } else if (c.backgroundType > 3) {
        QUV_CHECK_AS(false,
                     "dbt <= special_offers::DEFAULT || dbt == special_offers::RAMADAN || dbt == "
                     "special_offers::NEW_YEAR");
        o.discountBackgroundType = DBT_DEFAULT;
    } else {
        o.discountBackgroundType = c.backgroundType - 1;
    }
    if (o.isPlayerSee) {
        o.endTime = c.expiry;
        o.isTimerStarted = true;
    } else {
        o.endTime = static_cast<uint64_t>(std::max<int64_t>(0, serverNow() + o.duration));
        o.isTimerStarted = false;
    }
    if (mType != SOT_CRYSTALS_DISCOUNT) {
        const std::string url = c.button ? imageUrl(*c.button) : std::string();
        if (url.empty()) {
            QUV_LOG_ERROR("setupOffer(): icon url is empty.\n");
            o.isValid = false;
        } else {
            o.loadButtonImage(url.c_str());
        }
    }
    return true;
}

void SpecialOffers::loadBackground(const google::protobuf::RepeatedPtrField<so::LocalisedBackground>& list,
                                   bool notify) {
    const so::LocalisedBackground* taken =
        pickLocalised(list, [](const so::LocalisedBackground& e) { return !imageUrl(e.url()).empty(); });
    if (!taken) {
        QUV_LOG_ERROR("setupOffer(): background url is empty.\n");
        mOffer->isValid = false;
        return;
    }
    mOffer->loadBackgroundImage(imageUrl(taken->url()).c_str());
    if (notify && mOffer->backgroundMaterial) callScript("onSpecialOfferUpdate");
}

void SpecialOffers::setupVideo(const google::protobuf::RepeatedPtrField<so::LocalisedVideo>& list) {
    const bool high = offerMedia().highVideoQuality();
    auto videoOf = [high](const so::LocalisedVideo& e) -> std::string {
        const auto& urls = high ? e.url().hd_urls() : e.url().sd_urls();
        return urls.empty() ? std::string() : urls.Get(0).url();
    };
    const so::LocalisedVideo* taken =
        pickLocalised(list, [&videoOf](const so::LocalisedVideo& e) { return !videoOf(e).empty(); });
    if (!taken) {
        QUV_LOG_ERROR("setupOffer(): video url is empty.\n");
        mOffer->isValid = false;
        return;
    }
    mOffer->videoUrl = absoluteUrl(videoOf(*taken)).substr(0, 511).c_str();
    const std::string pack = videoPackName();
    offerMedia().addVideoPack(mVideoFolder.c_str(), pack.c_str(), mOffer->videoUrl.c_str());
    mOffer->isVideoReady = offerMedia().isVideoPackDownloaded(pack.c_str());
}

namespace {

// The fields every kind's message shares; those a kind lacks keep their defaults.
template <class Message>
SpecialOffers::Common commonOf(const Message& m) {
    SpecialOffers::Common c;
    c.key = &m.offer_key();
    c.complete = m.IsInitialized();
    c.protoType = static_cast<int32_t>(m.offer_type());
    c.expiry = m.expired_timestamp();
    c.isPlayerSee = m.is_player_see();
    c.needPlayerRepeatSee = m.need_player_repeat_see();
    if constexpr (requires { m.need_show_video(); }) c.needShowVideo = m.need_show_video();
    c.duration = m.duration();
    c.button = m.has_icon() ? &m.icon() : nullptr;
    c.needShowTimer = m.need_show_timer();
    if constexpr (requires { m.keep_after_apply(); }) c.keepAfterApply = m.keep_after_apply();
    return c;
}

}  // namespace

void SpecialOffers::setupOfferDiscount(const so::SpecialOfferDiscount& m) {
    Common c = commonOf(m);
    c.backgroundType = static_cast<int32_t>(m.discount_background_type());
    if (!_setupOffer(c) || mType != SOT_CRYSTALS_DISCOUNT) return;
    for (const std::string& key : m.purchase_product_keys()) {
        Purchase p;
        p.name = key.c_str();
        if (!mOffer->purchases.add(p)) break;
    }
    loadBackground(m.backgrounds(), true);
}

void SpecialOffers::setupOfferDiscountV2(const so::SpecialOfferDiscount& m) {
    Common c = commonOf(m);
    c.backgroundType = static_cast<int32_t>(m.discount_background_type());
    if (!_setupOffer(c) || mType != SOT_CRYSTALS_DISCOUNT_V2) return;
    // Entry i of field 11 goes with key i; a key without its entry is left out rather than
    // read past the list.
    const int n = std::min(m.purchase_product_keys_size(), m.purchases_to_crystals_size());
    if (n < m.purchase_product_keys_size())
        QUV_LOG_WARNING("setupOfferDiscountV2(): %d product keys without crystals.\n",
                        m.purchase_product_keys_size() - n);
    for (int i = 0; i < n; ++i) {
        const so::PurchaseProductKeyToCrystals& e = m.purchases_to_crystals(i);
        PurchaseV2 p;
        p.name = e.purchase_product_key().c_str();
        p.profitability = e.profitability().c_str();
        p.normalCrystals = e.normal_crystals_count();
        p.crystals = e.crystals_count();
        p.freeCrystals = e.free_crystals_count();
        mOffer->purchasesV2.push_back(p);
    }
    mOffer->isValid = !mOffer->purchasesV2.empty();
}

void SpecialOffers::setupOffer(const so::SpecialOffer& m) {
    const Common c = commonOf(m);
    if (!_setupOffer(c) || mType != SOT_CONSTRUCTOR) return;
    OfferInfo& o = *mOffer;
    const int32_t proto = static_cast<int32_t>(m.purchase_type());
    o.purchaseType = proto >= 1 && proto <= 4 ? proto - 1 : PT_END;
    o.isPriceOnButton = m.is_price_on_button();
    if (m.has_profitability()) o.profitability = m.profitability().substr(0, 15).c_str();
    if (o.purchaseType == PT_ON_CRYSTALS) {
        o.crystalsPrice = m.crystals_price();
    } else if (o.purchaseType == PT_INN_APP_PURCHASE) {
        o.inAppProductName = m.purchase_product_key().substr(0, 63).c_str();
    } else if (o.purchaseType == PT_FOR_SHARING) {
        o.backgroundName.clear();
        o.sharingUrl = m.sharing_url().substr(0, 511).c_str();
        if (o.sharingUrl.empty()) {
            QUV_LOG_ERROR("Offer for sharing: sharing url is empty!\n");
            o.isValid = false;
        }
    }
    if (o.purchaseType != PT_ON_CRYSTALS && o.purchaseType != PT_INN_APP_PURCHASE && o.purchaseType != PT_FOR_SHARING) {
        loadBackground(m.backgrounds(), false);
        if (m.has_shop_image()) {
            const std::string url = imageUrl(m.shop_image());
            if (url.empty()) {
                QUV_LOG_ERROR("setupOffer(): shop image url is empty.\n");
                o.isValid = false;
            } else {
                o.loadShopImage(url.c_str());
            }
        }
    }
    if (o.needsVideoNow()) setupVideo(m.videos());
}

void SpecialOffers::setupOfferFortune(const so::SpectiaOfferFortune& m) {
    Common c = commonOf(m);
    c.isAdSee = m.has_is_ad_see() && m.is_ad_see();
    if (!_setupOffer(c) || mType != SOT_WHELL_OF_FORTUNE) return;
    OfferInfo& o = *mOffer;
    const int32_t apply = static_cast<int32_t>(m.fortune_apply_type()) - 1;
    QUV_CHECK_AS(apply >= 0 && apply < numFortuneApplyType, "fortuneApplyType < numFortuneApplyType");
    o.fortuneApplyType = apply;
    for (const so::WhellOfFortuneItem& item : m.fortune_items()) {
        if (!o.mFortuneItems.canAdd()) {
            QUV_CHECK_AS(false, "canAdd()");
            break;
        }
        const so::SyncAction& a = item.action();
        FortuneItem f;
        f.type = static_cast<int32_t>(a.type()) - 1;
        QUV_CHECK_AS(f.type < numSyncActionTypes, "syncActionType < numSyncActionTypes");
        switch (f.type) {
            case satModuleAdd:
                f.moduleTier = static_cast<int32_t>(a.module().tier()) - 1;
                QUV_CHECK_AS(f.moduleTier >= 0 && f.moduleTier <= 2, "moduleTier < numTiers");
                f.count = 0;
                break;
            case satAntimatterAdd:
            case satCrystalsAdd:
            case satReinforcementAdd:
                f.count = static_cast<int32_t>(a.count());
                break;
            case satSetResourcesCount:
                f.resourceType = gameResourceOfProto(a.resource().type());
                f.count = static_cast<int32_t>(a.resource().count());
                break;
            case satCrystalsJeckpotAdd:
                f.count = static_cast<int32_t>(a.count());
                for (const so::FortuneJeckpotWinner& w : a.jackpot_winners()) {
                    if (!o.mJackpotWinners.canAdd()) {
                        QUV_CHECK_AS(false, "canAdd()");
                        break;
                    }
                    JackpotWinner j;
                    j.name = w.player_name().substr(0, 63).c_str();
                    j.id = w.player_id().substr(0, 63).c_str();
                    j.timestamp = w.timestamp();
                    j.rewardValue = w.reward_value();
                    o.mJackpotWinners.add(j);
                }
                break;
            default:
                break;
        }
        o.mFortuneItems.add(f);
    }
}

void SpecialOffers::setupOfferMonetizer(const so::SpecialOfferMonetizer& m) {
    Common c = commonOf(m);
    // Complete: fields 1-4 and, when present, a complete icon.
    c.complete = m.has_offer_type() && m.has_offer_key() && m.has_expired_timestamp() && m.has_is_player_see() &&
                 (!m.has_icon() || m.icon().IsInitialized());
    if (!_setupOffer(c) || mType != SOT_MONETIZER) return;
    OfferInfo& o = *mOffer;
    const int32_t kind = static_cast<int32_t>(m.monetizer_type());
    o.monetizerType = kind == 1 || kind == 2 ? kind : 3;
    o.monetizerLinkUrl = m.link_url().substr(0, 511).c_str();
    o.monetizerName = m.name().substr(0, 127).c_str();
    o.monetizerDescription = m.description();
    o.monetizerGuideline = m.guideline();
    o.monetizerCrystalsReward = m.crystals_reward();
    o.isValid = !m.is_disabled();
    if (!m.icon_url().empty()) {
        o.backgroundName = "MonetizerIcon";
        o.loadBackgroundImage(m.icon_url().c_str());
    }
}

void SpecialOffers::setupOfferBuildingFinishNow(const so::SpecialOfferBuildings& m) {
    Common c = commonOf(m);
    // Its video field is never used: a building offer shows no video.
    c.needShowVideo = false;
    if (!_setupOffer(c) || mType != SOT_BUILDINGS) return;
    OfferInfo& o = *mOffer;
    o.purchaseType = PT_ON_CRYSTALS;
    o.buildingUid = m.building_uid();
    o.buildingLevel = m.building_level();
    o.buildingDiscountPercent = m.discount_percent();
    loadBackground(m.backgrounds(), true);
}

// ---- queries and the seen state ----

int32_t SpecialOffers::getOfferTimeLeft() const {
    if (!mOffer) {
        QUV_CHECK_AS(false, "false");
        QUV_LOG_WARNING("getOfferTimeLeft(): mOffer is NULL.\n");
        return -1;
    }
    if (!mOffer->isTimerStarted) return static_cast<int32_t>(mOffer->duration);
    return static_cast<int32_t>(static_cast<int64_t>(mOffer->endTime) - serverNow());
}

bool SpecialOffers::isOfferActive() const {
    if (!mOffer || !mOffer->isValid) return false;
    const OfferInfo& o = *mOffer;
    if (o.isTimerStarted && getOfferTimeLeft() < 1) return false;
    if (o.needsVideoNow() && !o.isVideoReady) return false;
    switch (mType) {
        case SOT_CRYSTALS_DISCOUNT:
        case SOT_BUILDINGS:
            return o.backgroundMaterial != nullptr;
        case SOT_CONSTRUCTOR:
            return !((!o.buttonMaterial && !o.buttonName.empty()) ||
                     (!o.backgroundMaterial && !o.backgroundName.empty()));
        case SOT_WHELL_OF_FORTUNE:
            return o.fortuneApplyType == fatWithForceVideo || o.buttonMaterial != nullptr;
        case SOT_MONETIZER:
        case SOT_CRYSTALS_DISCOUNT_V2:
            return true;
        default:
            return false;
    }
}

void SpecialOffers::setPlayerSee() {
    if (!mOffer || mOffer->isPlayerSee) return;
    mOffer->isPlayerSee = true;
    mOffer->endTime = static_cast<uint64_t>(std::max<int64_t>(0, serverNow() + mOffer->duration));
    mOffer->isTimerStarted = true;
    cancelAnswered(mPlayerSeenRequest);
    const bool started = startRequest(mPlayerSeenRequest, "mPlayerSeenHandle", typedRequestPath(kPlayerSee), {},
                                      [this](bool completed, const void* body, uint32_t size) {
                                          if (completed) onPlayerSeenAnswer(body, size);
                                      });
    if (!started)
        QUV_LOG_ERROR("setPlayerSee():error in request \"/proto_gs_api/special_offer/set_current_player_see\".\n");
}

void SpecialOffers::setPlayerRepeatSee() {
    if (!mOffer || !mOffer->needPlayerRepeatSee) return;
    mOffer->needPlayerRepeatSee = false;
    actions::own("special_offer_player_repeat_see", {actions::Param("offer_type", protoOfOfferType(mType))});
}

void SpecialOffers::setAdSee(bool seen) {
    if (!QUV_CHECK_AS(mOffer, "mOffer")) {
        QUV_LOG_WARNING("setAdSee(): mOffer is NULL.\n");
        return;
    }
    mOffer->isAdSee = seen;
    if (!seen) return;
    if (!GSProtocol::makeRequestImpl(kSetAdSee, gs_protocol::KeyValues(), GSProtocol::getDefaultQueue()))
        QUV_LOG_ERROR("setAdSee():error in request \"/proto_gs_api/special_offer_fortune/set_ad_see\".\n");
}

void SpecialOffers::onNewSpecialOffer(const char* key) {
    if (mOffer && key && strcmp(key, mOffer->key.c_str()) == 0) return;
    // The newest fetch wins: an older one still running is dropped unanswered.
    cancelAnswered(mOfferRequest);
    const bool started = startRequest(mOfferRequest, "mOfferRequestHandle", typedRequestPath(kGetCurrent), {},
                                      [this](bool completed, const void* body, uint32_t size) {
                                          if (completed) onOfferAnswer(body, size);
                                      });
    if (!QUV_CHECK_AS(started, "mOfferRequestHandle != GS_HANDLE_INVALID"))
        QUV_LOG_ERROR("onNewSpecialOffer():error in request \"/proto_gs_api/special_offer/get_current\".\n");
}

bool SpecialOffers::isRequestPending() const {
    const auto requests = requestsOf(*this);
    return std::any_of(requests.begin(), requests.end(), [](const protocol::Request* r) { return r->isPending(); });
}

// ---- answers ----

void SpecialOffers::onOfferAnswer(const void* body, uint32_t size) {
    const char* handleName = "mOfferRequestHandle";
    switch (mType) {
        case SOT_CRYSTALS_DISCOUNT:
        case SOT_CRYSTALS_DISCOUNT_V2: {
            so::SpecialOfferDiscount m;
            if (!parseAnswer(m, body, size, handleName)) return;
            if (mType == SOT_CRYSTALS_DISCOUNT)
                setupOfferDiscount(m);
            else
                setupOfferDiscountV2(m);
            return;
        }
        case SOT_CONSTRUCTOR: {
            so::SpecialOffer m;
            if (parseAnswer(m, body, size, handleName)) setupOffer(m);
            return;
        }
        case SOT_WHELL_OF_FORTUNE: {
            so::SpectiaOfferFortune m;
            if (parseAnswer(m, body, size, handleName)) setupOfferFortune(m);
            return;
        }
        case SOT_MONETIZER: {
            so::SpecialOfferMonetizer m;
            if (parseAnswer(m, body, size, handleName)) setupOfferMonetizer(m);
            return;
        }
        case SOT_BUILDINGS: {
            so::SpecialOfferBuildings m;
            if (parseAnswer(m, body, size, handleName)) setupOfferBuildingFinishNow(m);
            return;
        }
        default:
            QUV_LOG_ERROR("onEvent(EVENT_GS_REQUEST_FINISHED):error in ParseFromArray(), response is %s.\n",
                          handleName);
            return;
    }
}

void SpecialOffers::onPlayerSeenAnswer(const void* body, uint32_t size) {
    // The kind's own message; only its expiry when it says the offer was seen.
    uint64_t expiry = 0;
    auto take = [&](auto& message, bool seen) {
        if (seen) expiry = message.expired_timestamp();
    };
    const auto parse = [&](auto& message) {
        return message.ParseFromArray(body ? body : "", static_cast<int>(std::min<uint32_t>(size, INT_MAX)));
    };
    switch (mType) {
        case SOT_CRYSTALS_DISCOUNT:
        case SOT_CRYSTALS_DISCOUNT_V2: {
            so::SpecialOfferDiscount m;
            if (parse(m)) take(m, m.has_is_player_see());
            break;
        }
        case SOT_CONSTRUCTOR: {
            so::SpecialOffer m;
            if (parse(m)) take(m, m.has_is_player_see());
            break;
        }
        case SOT_WHELL_OF_FORTUNE: {
            so::SpectiaOfferFortune m;
            if (parse(m)) take(m, m.has_is_player_see());
            break;
        }
        case SOT_MONETIZER: {
            so::SpecialOfferMonetizer m;
            if (parse(m)) take(m, m.has_is_player_see());
            break;
        }
        case SOT_BUILDINGS: {
            so::SpecialOfferBuildings m;
            if (parse(m)) take(m, m.has_is_player_see());
            break;
        }
        default:
            break;
    }
    if (mOffer && expiry != 0) {
        mOffer->endTime = expiry;
        mOffer->isTimerStarted = true;
    } else {
        QUV_LOG_ERROR(
            "onEvent(EVENT_GS_REQUEST_FINISHED):cannot set expired timestamp, response is mPlayerSeenHandle.\n");
    }
}

void SpecialOffers::onEvent(uint8_t id, void*) {
    if (id == EVENT_VIDEO_PACK_DOWNLOADED) {
        if (!mOffer || !mOffer->needsVideoNow()) return;
        mOffer->isVideoReady = offerMedia().isVideoPackDownloaded(videoPackName().c_str());
        if (mOffer->isVideoReady && mStarBase && mStarBase->hasScriptObject())
            mStarBase->callScript("onVideoPackReady", {ScriptArg::t(mOffer->videoUrl.c_str())});
        return;
    }
    if (id == EVENT_VIDEO_PACK_REFUSED) {
        if (!mOffer) return;
        mOffer->isVideoReady = false;
        mOffer->needShowVideo = false;
        if (isOfferActive()) callScript("onSpecialOfferUpdate");
    }
}

}  // namespace gameAPI
