#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/localization.h"
#include "core/event_ids.h"
#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "how_offers.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/purchase/purchase.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/OfferMedia.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/shop/StorePurchase.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "special_offers.pb.h"
#include "tools/encoding/base64.h"

namespace gameAPI {

namespace {

constexpr auto docSpecialOffers = static_cast<cfg::Document>(52);
constexpr size_t kMaxText = 255;
constexpr uint32_t kUnlimited = 4294967295u;
constexpr const char* kShopReason = "shop offer";

int64_t gLastForcedOfferTime = 0;

int64_t now() { return clock().getServerTimeCurrent(); }

std::string cut(const std::string& text, size_t limit = kMaxText) { return text.substr(0, limit); }

int32_t durationSetting(const char* key, const char* fallback) {
    return cfg::parseDuration(cfg::get(docSpecialOffers).get(key).getString(fallback));
}

int32_t languageIndex(int32_t wireLanguage) { return wireLanguage - 1; }

bool validLanguage(int32_t index) { return index >= 0 && index < kShopLanguages; }

// The list of the current language, else that of language 0; null when both are empty.
const image_loader::ImageInfos* pickLanguage(const image_loader::ImageInfos (&lists)[kShopLanguages]) {
    const int32_t current = localization::getCurrentLanguage();
    if (validLanguage(current) && !lists[current].empty()) return &lists[current];
    return lists[0].empty() ? nullptr : &lists[0];
}

image_loader::ImageInfos fromUrl(const game_logic::special_offers::ResourceUrl& url) {
    return offerMedia().urlImages(url);
}

image_loader::ImageInfos fromBackground(const game_logic::special_offers::LocalisedBackground& background) {
    return offerMedia().backgroundImages(background);
}

bool startLoad(const image_loader::ImageInfos& infos, const image_loader::CallbackPtr& callback) {
    return offerMedia().loadImages(infos, callback);
}

Material* makeMaterial(const image_loader::ImageInfos::ImageInfo* info) {
    return info ? offerMedia().createMaterial(info) : nullptr;
}

Material* findMaterial(const char* name) { return name && *name ? offerMedia().findMaterial(name) : nullptr; }

// The backgrounds (or banners) of a message list, by language; a later one of the same
// language replaces an earlier one.
template <class List>
void loadLanguageLists(const List& backgrounds, image_loader::ImageInfos (&lists)[kShopLanguages]) {
    for (const auto& background : backgrounds) {
        const int32_t index = languageIndex(static_cast<int32_t>(background.language()));
        if (!validLanguage(index)) continue;
        image_loader::ImageInfos infos = fromBackground(background);
        if (!infos.empty()) lists[index] = std::move(infos);
    }
}

// A property list of the documents storage; null when missing or damaged.
plist::Element* readPlist(const char* name) {
    if (!file::exists(file::stDocuments, name)) return nullptr;
    uint32_t size = 0;
    char* data = file::readData(file::stDocuments, name, &size);
    if (!data) return nullptr;
    plist::Element* root = plist::load(data, size, nullptr);
    std::free(data);
    if (root && root->getType() != plist::tDict) {
        delete root;
        return nullptr;
    }
    return root;
}

void addBool(plist::Element* dict, const char* name) {
    plist::Element* e = plist::createBool(name, dict->getAllocator());
    if (!e) return;
    static_cast<plist::Bool*>(e)->set(true);
    if (!static_cast<plist::Dict*>(dict)->addValue(e)) delete e;
}

void savePlist(const char* name, const plist::Element* root) {
    if (!root || !tools::savePlistToFile(name, file::stDocuments, root, true))
        QUV_LOG_INFO("Couldn't prepare plist for save to %s\n", name);
}

gs_protocol::KeyValues purchaseParams(const std::string& productKey) {
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "purchase_product_key", productKey.c_str());
    return params;
}

}  // namespace

void HeldMaterial::reset(Material* material) {
    if (mMaterial) offerMedia().releaseMaterial(mMaterial);
    mMaterial = material;
}

// ---- reward items ----

bool ShopOfferRewardItem::load(const game_logic::rewards::RewardItem& info) {
    mCount = static_cast<int32_t>(info.count());
    switch (static_cast<int32_t>(info.type())) {
        case 0:
            mType = tAntimatter;
            return true;
        case 1:
            mType = tCrystals;
            return true;
        case 2:
            mType = tTitan;
            return true;
        case 3:
            mType = tEnergy;
            return true;
        case 6:
            if (!info.has_module() || !mModule.loadFromReward(&info.module())) return false;
            mType = tModule;
            if (mCount == 0) mCount = 1;
            return true;
        case 10: {
            const int32_t artifact = static_cast<int32_t>(info.artifact_type()) - 1;
            if (artifact < 0 || artifact >= kNumArtifactTypes) return false;
            mType = tArtifact;
            mArtifactType = artifact;
            if (mCount == 0) mCount = 1;
            return true;
        }
        case 13: {
            const int32_t type = static_cast<int32_t>(info.resource_ws_type()) - 1;
            if (type < 0 || type >= kNoResourceWSType) return false;
            mType = tResourceWS;
            mResourceWSType = type;
            mResourceWSCount = mCount;
            return true;
        }
        case 14: {
            const int32_t kind = static_cast<int32_t>(info.item_safe().item_type()) - 1;
            mType = tItemSet;
            mItemType = kind >= 0 && kind < numShopOfferRewardItemItemTypes ? kind : numShopOfferRewardItemItemTypes;
            mCount = static_cast<int32_t>(info.item_safe().count());
            return true;
        }
        case 15: {
            const int32_t set = static_cast<int32_t>(info.random_item_type()) - 1;
            mType = tRandomItemSet;
            mRandomItemType = set >= 0 && set < numShopOfferRewardItemRandomItemTypeTypes
                                  ? set
                                  : numShopOfferRewardItemRandomItemTypeTypes;
            return true;
        }
        default:
            return false;
    }
}

ShopOfferRewardItem ShopOfferRewardItem::crystals(int32_t count) {
    ShopOfferRewardItem item;
    item.mType = tCrystals;
    item.mCount = count;
    return item;
}

void ShopOfferRewardItem::apply(BaseContext& starBase) const {
    switch (mType) {
        case tAntimatter:
        case tTitan:
        case tEnergy: {
            const int32_t resource = mType == tAntimatter ? resources::rtAntimatter
                                     : mType == tTitan    ? resources::rtTitan
                                                          : resources::rtEnergy;
            // Caps antimatter at its free space and tells the scripts.
            if (mCount != 0) starBase.addResource(resource, mCount, false);
            break;
        }
        case tCrystals:
            starBase.addCrystals(mCount, kShopReason);
            break;
        case tResourceWS:
            if (mResourceWSCount > 0)
                starBase.getResourceWS().grant(mResourceWSType, static_cast<uint32_t>(mResourceWSCount));
            break;
        case tModule: {
            // The server added the module: the inventory asks for the new list.
            Inventory& inventory = starBase.getInventory();
            if (!inventory.isRequestPending()) inventory.requestCurrentModules();
            break;
        }
        case tItemSet:
            if (mItemType == itRedCrystals) {
                starBase.getCorporationInfo()->addCorporationCrystals(mCount);
            } else if (mItemType == itFreeTraining) {
                PlayerInfo* player = starBase.getPlayerInfoPtr();
                const int64_t counter = static_cast<int64_t>(player->getForceUnitCounter()) + mCount;
                player->setForceUnitCounter(static_cast<int32_t>(std::clamp<int64_t>(counter, INT32_MIN, INT32_MAX)));
            }
            break;
        case tArtifact:
            starBase.getArtifactList().addArtifacts(mArtifactType, mCount);
            break;
        default:
            break;  // a random set arrives as the items the server drew
    }
}

// ---- rewards ----

bool ShopOfferReward::load(const game_logic::how_offers::OfferReward& info) {
    mItems.clear();
    for (const auto& record : info.items()) {
        ShopOfferRewardItem item;
        if (item.load(record)) mItems.push_back(std::move(item));
    }
    return !mItems.empty();
}

ShopOfferRewardItem* ShopOfferReward::getItem(uint32_t index) {
    if (!QUV_CHECK_AS(index < getItemsCount(), "index < getItemsCount()")) return nullptr;
    return &mItems[index];
}

void ShopOfferReward::addReward(const ShopOfferReward& other) {
    // Copied first: the other may be this reward.
    const std::vector<ShopOfferRewardItem> items = other.mItems;
    mItems.insert(mItems.end(), items.begin(), items.end());
}

bool ShopOfferReward::decodeServerReward(const std::string& text, ShopOfferReward& out) {
    if (!QUV_CHECK_AS(text.size() % 4 == 0, "!(base64len % 4)") || text.empty() || text.size() >= INT32_MAX / 2)
        return false;
    const auto length = static_cast<uint32_t>(text.size());
    std::vector<uint8_t> decoded(length / 4 * 3 + 1, 0);
    const uint32_t size = base64_decode(text.data(), length, decoded.data(), static_cast<uint32_t>(decoded.size()));
    game_logic::how_offers::OfferReward message;
    if (!message.ParseFromArray(decoded.data(), static_cast<int>(size))) {
        QUV_LOG_INFO("ERROR: protoOfferReward.ParseFromArray(decodedData, decodedLen) return false.\n");
        return false;
    }
    if (!out.load(message)) {
        QUV_LOG_INFO("ERROR: reward.load(protoOfferReward) return false.\n");
        return false;
    }
    return true;
}

void ShopOfferReward::apply(BaseContext& starBase) {
    if (!QUV_CHECK_AS(!mCollected, "!mCollected")) return;
    mCollected = true;
    for (const ShopOfferRewardItem& item : mItems) item.apply(starBase);
}

// ---- content ----

void ShopOfferContent::load(const game_logic::how_offers::PlayerOffer& offer,
                            const game_logic::how_offers::LocalizedContent& content) {
    loadLanguageLists(content.backgrounds(), mBackgrounds);
    if (content.has_icon()) {
        image_loader::ImageInfos icon = fromUrl(content.icon());
        if (!icon.empty()) {
            mIconCallback =
                std::make_shared<image_loader::Callback>([this](const image_loader::ImageInfos::ImageInfo* info) {
                    Material* material = makeMaterial(info);
                    if (!material) {
                        QUV_LOG_INFO("Fail to load icon for offer '%s'. Removing offer...\n", mOffer->getUid().c_str());
                        mOffer->setFailed();
                        return;
                    }
                    mIcon.reset(material);
                });
            startLoad(icon, mIconCallback);
        }
    }
    for (const auto& name : offer.names()) {
        const int32_t index = languageIndex(static_cast<int32_t>(name.language()));
        if (validLanguage(index)) mNames[index] = cut(name.text());
    }
    downloadBackground();
}

void ShopOfferContent::downloadBackground() {
    const image_loader::ImageInfos* list = pickLanguage(mBackgrounds);
    if (!list) return;
    mBackgroundCallback =
        std::make_shared<image_loader::Callback>([this](const image_loader::ImageInfos::ImageInfo* info) {
            if (info) {
                mBackgroundRecord = std::make_unique<image_loader::ImageInfos::ImageInfo>(*info);
            } else {
                QUV_LOG_INFO("Fail to load material for offer '%s'. Removing offer...\n", mOffer->getUid().c_str());
                mOffer->setFailed();
            }
            mFetching = false;
        });
    mBackgroundLanguage = localization::getCurrentLanguage();
    mFetching = true;
    if (!startLoad(*list, mBackgroundCallback)) mFetching = false;
}

void ShopOfferContent::setCrystalBackground(int32_t packNumber) {
    char name[32];
    snprintf(name, sizeof(name), "crystal_offer_%d", packNumber >= 1 && packNumber <= 5 ? packNumber : 1);
    mCrystalBackground = name;
}

Material* ShopOfferContent::createAndGetBackgroundMaterial() {
    if (mBackground.get()) return mBackground.get();
    if (mBackgroundRecord) mBackground.reset(makeMaterial(mBackgroundRecord.get()));
    if (!mCrystalBackground.empty()) return findMaterial(mCrystalBackground.c_str());
    return mBackground.get();
}

const char* ShopOfferContent::getLocalizedName() const {
    const int32_t current = localization::getCurrentLanguage();
    if (validLanguage(current) && !mNames[current].empty()) return mNames[current].c_str();
    return mNames[0].c_str();
}

bool ShopOfferContent::isFetchingBackground() const {
    return mFetching && mBackgroundLanguage == localization::getCurrentLanguage();
}

// ---- tabs ----

void ShopOffersTab::load(const game_logic::how_offers::OffersTab& info) {
    mTitle = cut(info.title());
    for (const auto& title : info.titles()) {
        const int32_t index = languageIndex(static_cast<int32_t>(title.language()));
        if (validLanguage(index)) mTitles.emplace_back(index, cut(title.text()));
    }
    mPosition = info.tab_order();
    mUid = cut(info.uid());
    mDiscount = info.is_discount();
    if (!info.has_icon()) return;
    image_loader::ImageInfos icon = fromUrl(info.icon());
    if (icon.empty() || info.icon().hd_urls_size() == 0) return;
    const std::string url = cut(info.icon().hd_urls(0).url());
    if (url.empty()) return;
    mIconCallback =
        std::make_shared<image_loader::Callback>([this, url](const image_loader::ImageInfos::ImageInfo* record) {
            Material* material = makeMaterial(record);
            if (!material) {
                QUV_LOG_ERROR("Fail to load tab icon at url: '%s'\n", url.c_str());
                return;
            }
            mIcon.reset(material);
        });
    startLoad(icon, mIconCallback);
}

void ShopOffersTab::loadCrystals() {
    mTitle = localization::getString("CRYSTALS", "Crystals");
    mPosition = kUnlimited;
    mUid = ShopOffers::kCrystalsUid;
    mIconName = "crystal_offers_tab_icon";
}

bool ShopOffersTab::loadImage(const game_logic::special_offers::ResourceUrl& url, image_loader::CallbackPtr& callback,
                              HeldMaterial& material) {
    image_loader::ImageInfos infos = fromUrl(url);
    if (infos.empty()) return false;
    HeldMaterial* target = &material;
    callback = std::make_shared<image_loader::Callback>([target](const image_loader::ImageInfos::ImageInfo* record) {
        Material* made = makeMaterial(record);
        if (!made) {
            QUV_LOG_ERROR("Fail to TODO at url: 'todo'\n");
            return;
        }
        target->reset(made);
    });
    startLoad(infos, callback);
    return true;
}

bool ShopOffersTab::loadDiscountContent(const game_logic::how_offers::LocalizedDiscountContent& content) {
    if (!loadImage(content.hud_modules_image(), mHudModulesCallback, mHudModules)) return false;
    if (!loadImage(content.icon_sale_tab(), mSaleTabCallback, mSaleTabIcon)) return false;
    if (!loadImage(content.icon_shop_image(), mShopImageCallback, mShopImage)) return false;
    loadLanguageLists(content.banners(), mBanners);
    downloadBanner();
    return true;
}

void ShopOffersTab::downloadBanner() {
    const image_loader::ImageInfos* list = pickLanguage(mBanners);
    if (!list) return;
    HeldMaterial* target = &mBanner;
    mBannerCallback =
        std::make_shared<image_loader::Callback>([target](const image_loader::ImageInfos::ImageInfo* record) {
            Material* made = makeMaterial(record);
            if (!made) {
                QUV_LOG_ERROR("Fail to TODO at url: 'todo'\n");
                return;
            }
            target->reset(made);
        });
    mBannerLanguage = localization::getCurrentLanguage();
    startLoad(*list, mBannerCallback);
}

const char* ShopOffersTab::getTitle() const {
    const int32_t current = localization::getCurrentLanguage();
    for (const auto& title : mTitles)
        if (title.first == current) return title.second.c_str();
    for (const auto& title : mTitles)
        if (title.first == 0) return title.second.c_str();
    return mTitle.c_str();
}

Material* ShopOffersTab::getIconMaterial() const {
    if (mDiscount && mSaleTabIcon.get()) return mSaleTabIcon.get();
    if (mIcon.get()) return mIcon.get();
    return findMaterial(mIconName.c_str());
}

bool ShopOffersTab::isCrystals() const { return mUid == ShopOffers::kCrystalsUid; }

void ShopOffersTab::setSeen() {
    mSeen = true;
    if (mShop) mShop->saveSeenTabs();
}

uint32_t ShopOffersTab::getRemainedTime() const {
    uint32_t longest = 0;
    for (const auto& offer : mOffers) longest = std::max(longest, offer->getRemainedTime());
    return longest;
}

// ---- offers ----

ShopOffer::ShopOffer(ShopOffers* shop, BaseContext* starBase) : mShop(shop), mStarBase(starBase) {
    EventManager::instance()->registerListener(EVENT_RENDER_FRAME_BEGIN, this, false);
}

ShopOffer::~ShopOffer() {
    mStartBuy.cancel();
    mCancelBuy.cancel();
    EventManager::instance()->unregisterListener(EVENT_RENDER_FRAME_BEGIN, this);
}

bool ShopOffer::load(const game_logic::how_offers::PlayerOffer& info, const char* discountId,
                     const game_logic::special_offers::PurchaseProductKeyToCrystals* crystals) {
    mDiscount = info.has_offer_type() && static_cast<int32_t>(info.offer_type()) == 7;
    mProductKey = cut(info.purchase_product_key());
    if (mDiscount) {
        if (!QUV_CHECK_AS(crystals, "crystalInfo")) return false;
        mDiscountId = cut(discountId ? discountId : "");
        mUid = cut(mDiscountId + "_" + mProductKey);
        mCrystalsCount = crystals->crystals_count();
        mFreeCrystalsCount = crystals->free_crystals_count();
        mNormalCrystalsCount = crystals->normal_crystals_count();
        // Without an end the offer lasts as long as a crystal pack from its start.
        mEndTime = info.has_end_timestamp() ? static_cast<int64_t>(info.end_timestamp())
                                            : static_cast<int64_t>(info.start_timestamp()) + 1000000;
        mAvailableCount = kUnlimited;
        const int64_t total = static_cast<int64_t>(mCrystalsCount) + mFreeCrystalsCount;
        mReward.add(ShopOfferRewardItem::crystals(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX))));
    } else {
        char uid[16];
        snprintf(uid, sizeof(uid), "%d", info.uid());
        mUid = uid;
        mEndTime = info.end_timestamp();
        mAvailableCount = info.available_count();
        mReward.load(info.reward());
        if (isLinkClick()) mLinkClickUrl = cut(info.link_click_url());
    }
    mTabUid = cut(info.tab_uid());
    if (!QUV_CHECK_AS(!mTabUid.empty(), "!mTabUid.empty()")) return false;
    mStartTime = info.start_timestamp();
    mSeen = mDiscount || info.seen();
    mPopupOrder = info.popup_order();
    mSortOrder = static_cast<uint32_t>(info.list_order());
    if (!info.has_content()) return false;
    mContent = std::make_shared<ShopOfferContent>(this);
    mContent->load(info, info.content());
    return true;
}

void ShopOffer::loadCrystalPack(uint32_t crystals, uint32_t freeCrystals, int32_t packNumber, const char* name) {
    mCrystals = true;
    mCrystalsCount = crystals;
    mFreeCrystalsCount = freeCrystals;
    mUid = cut(name);
    mTabUid = ShopOffers::kCrystalsUid;
    mStartTime = now();
    mEndTime = mStartTime + 1000000;
    mAvailableCount = kUnlimited;
    mProductKey = mUid;
    mSeen = true;
    mPopupOrder = 1000;
    mSortOrder = static_cast<uint32_t>(packNumber);
    mReward.add(ShopOfferRewardItem::crystals(static_cast<int32_t>(crystals + freeCrystals)));
    mContent = std::make_shared<ShopOfferContent>(this);
    mContent->setCrystalBackground(packNumber);
}

bool ShopOffer::isReadyToShow(bool checkTime) const {
    bool ready = mCrystals || !mContent || !mContent->isFetchingBackground();
    ready = ready && (mCrystals || mDiscount || (mContent && mContent->getIconMaterial()));
    if (checkTime) ready = ready && mAvailableCount != 0 && mEndTime > now();
    const std::shared_ptr<ShopOffersTab> tab = getTab();
    if (!QUV_CHECK_AS(tab, "getTab()")) return ready;
    return ready && tab->hasIcon();
}

bool ShopOffer::isReadyToBuy() const {
    const int64_t t = now();
    if (mStartTime > t || mEndTime <= t || mAvailableCount == 0) return false;
    if (purchase::isBusy()) return false;
    return gPlatformCallbacks.getNetworkType && gPlatformCallbacks.getNetworkType() != 0;
}

uint32_t ShopOffer::getRemainedTime() const {
    const int64_t left = mEndTime - now();
    return left > 0 ? static_cast<uint32_t>(std::min<int64_t>(left, UINT32_MAX)) : 0;
}

std::string ShopOffer::getLocalizedPrice() const {
    if (isLinkClick()) return localization::getString("IDS_SHOPS_OFFER_LINK_CLICK_BUTTON", "");
    const purchase::ItemInfo* item = purchase::getItemInfo(mProductKey.c_str());
    if (!item) return std::string();
    const purchase::ProductInfo* product = purchase::findProductInfo(item->productId.c_str());
    return product ? std::string(product->price.c_str()) : std::string();
}

void ShopOffer::startPurchase() {
    if (isWaitingLinkClickReward()) return;
    if (!QUV_CHECK_AS(isReadyToBuy(), "!\"Not ready to buy!\"")) return;
    if (isLinkClick()) {
        if (QUV_CHECK_AS(!mLinkClickUrl.empty(), "!mLinkClickUrl.empty()") && gPlatformCallbacks.openURL)
            gPlatformCallbacks.openURL(mLinkClickUrl.c_str());
        mLinkClickTime = now();
        if (mShop) mShop->saveLinkClickOffers();
        return;
    }
    protocol::sendActions(true);
    if (mStartBuy.isPending()) {
        QUV_LOG_INFO("startPurchase():purchase already started.\n");
        return;
    }
    mPurchaseKey = mProductKey;
    if (!sendStartBuyRequest()) {
        QUV_ASSERT_AS(false, "mStartBuyHandle != GS_HANDLE_INVALID");
        QUV_LOG_ERROR("startPurchase():error in request START_BUY_OFFER.\n");
        // Nothing started: no store result will end this purchase.
        finished(false);
    }
}

bool ShopOffer::sendStartBuyRequest() {
    gs_protocol::KeyValues params = purchaseParams(mProductKey);
    gs_protocol::add(params, "start_by_offer_with_auto_popup", "?");
    if (mDiscount) {
        gs_protocol::add(params, "discount_id", mDiscountId.c_str());
        gs_protocol::add(params, "offer_type", "1");
    } else if (mCrystals) {
        gs_protocol::add(params, "offer_type", "1");
    } else {
        gs_protocol::add(params, "offer_key", mUid.c_str());
        gs_protocol::add(params, "offer_type", "8");
    }
    // A link click's reward sends one whatever is pending: the newest start is the one answered.
    mStartBuy.forget();
    return mStartBuy.start(
        mDiscount ? kStartDiscountPath : kStartPath, params,
        [this](const GSResponseInfo& info) { onStartBuyAnswered(info.status == sCompleted); },
        GSProtocol::getDefaultQueue());
}

void ShopOffer::finished(bool success) {
    mPurchaseKey.clear();
    if (mStarBase) mStarBase->callScript("onShopOfferPurchaseFinished", {ScriptArg::b(success)});
}

void ShopOffer::onEvent(uint8_t id, void*) {
    if (id == EVENT_RENDER_FRAME_BEGIN) updateLinkClickReward();
}

void ShopOffer::onStartBuyAnswered(bool completed) {
    if (!completed) {
        QUV_LOG_ERROR("onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mStartBuyHandle.\n");
        // No store purchase follows: the purchase ends here, and the scripts hear of it.
        if (!mPurchaseKey.empty()) finished(false);
        return;
    }
    if (isLinkClick() || mPurchaseKey.empty()) return;
    // A store that refuses (no store, or no item of that name) sends no result later:
    // the purchase ends here as a failed one, and the server's start is cancelled.
    const std::string name = mProductKey.substr(0, 63);
    if (!startStorePurchase(name.c_str())) {
        QUV_LOG_ERROR("The store refused the purchase of '%s'.\n", name.c_str());
        finishPurchase(false);
    }
}

void ShopOffer::applyPurchase() {
    if (!QUV_CHECK_AS(mAvailableCount > 0, "mAvailableCount > 0")) return;
    --mAvailableCount;
    if (!mStarBase) return;
    ShopOfferReward copy = mReward;
    copy.apply(*mStarBase);
}

void ShopOffer::finishPurchase(bool success) {
    if (success) {
        applyPurchase();
    } else {
        gs_protocol::KeyValues params = purchaseParams(mProductKey);
        gs_protocol::add(params, "reason", "common reason");
        // Each failure sends its cancel: the newest is the one answered.
        mCancelBuy.forget();
        const bool started = mCancelBuy.start(
            mDiscount ? kCancelDiscountPath : kCancelPath, params,
            [](const GSResponseInfo& info) {
                if (info.status != sCompleted)
                    QUV_LOG_ERROR(
                        "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is "
                        "mCancelBuyHandle.\n");
            },
            GSProtocol::getDefaultQueue());
        if (!started) QUV_LOG_ERROR("finishPurchase():error in request CANCEL_BUY_OFFER.\n");
    }
    finished(success);
}

void ShopOffer::onPurchased(const plist::Element* answer) {
    std::string text;
    if (answer && answer->getType() == plist::tDict) {
        const plist::Elem entry = plist::Elem(const_cast<plist::Element*>(answer)).get("offer_reward");
        if (entry.getType() == plist::tString) text = entry.getString("");
    }
    ShopOfferReward drawn;
    if (!text.empty() && ShopOfferReward::decodeServerReward(text, drawn)) {
        mRandomRewardResult = drawn;
        if (mStarBase) drawn.apply(*mStarBase);
    }
    applyPurchase();
    finished(true);
}

uint32_t ShopOffer::getLinkClickRewardRemainedTime() const {
    if (!isWaitingLinkClickReward()) return 0;
    const int64_t left = mLinkClickTime + ShopOffers::linkClickRewardDelay() - now();
    return left > 0 ? static_cast<uint32_t>(std::min<int64_t>(left, UINT32_MAX)) : 0;
}

void ShopOffer::updateLinkClickReward() {
    if (!isWaitingLinkClickReward()) return;
    if (mLinkClickTime + ShopOffers::linkClickRewardDelay() > now()) return;
    mLinkClickTime = 0;
    if (mShop) mShop->saveLinkClickOffers();
    sendStartBuyRequest();
    applyPurchase();
    finished(true);
    if (mStarBase) mStarBase->callScript("onPurchaseSuccess", {ScriptArg::t(mProductKey.c_str())});
    protocol::sendActions(true);
}

void ShopOffer::setSeen() {
    if (mSeen) return;
    mSeen = true;
    if (mCrystals || mDiscount) return;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "offer_key", mUid.c_str());
    // Nobody waits for the answer.
    GSProtocol::makeRequestImpl(kSeenPath, params, GSProtocol::getDefaultQueue());
    if (mShop) mShop->resetSeenOffers();
}

// ---- the shop ----

ShopOffers::~ShopOffers() { clear(); }

void ShopOffers::clear() {
    // Offers first: their tabs are referred to weakly.
    for (const auto& tab : mOffersTabs) tab->offers().clear();
    mOffersTabs.clear();
    mDiscountTab.reset();
}

bool ShopOffers::load(const game_logic::how_offers::PlayerOffers& info) {
    // A new list replaces the old one whole.
    clear();
    auto crystalsTab = std::make_shared<ShopOffersTab>(this);
    crystalsTab->loadCrystals();
    mOffersTabs.push_back(crystalsTab);

    struct Pack {
        const char* name;
        uint32_t crystals, freeCrystals;
    };
    static constexpr Pack kPacks[] = {{"crys500", 500, 0},
                                      {"crys1200", 1000, 200},
                                      {"crys2500", 2000, 800},
                                      {"crys6500", 5000, 3000},
                                      {"crys14000", 10000, 8000}};
    int32_t packNumber = 0;
    for (const Pack& pack : kPacks) {
        auto offer = std::make_shared<ShopOffer>(this, mStarBase);
        offer->loadCrystalPack(pack.crystals, pack.freeCrystals, ++packNumber, pack.name);
        addOfferToTab(offer);
    }

    for (const auto& record : info.tabs()) {
        auto tab = std::make_shared<ShopOffersTab>(this);
        tab->load(record);
        mOffersTabs.push_back(tab);
        if (tab->isDiscount()) mDiscountTab = tab;
    }
    for (const auto& record : info.offers()) addOffer(record, nullptr, nullptr);
    if (mDiscountTab) {
        const auto& discount = info.discount_offers();
        if (mDiscountTab->loadDiscountContent(discount.content()))
            for (const auto& record : discount.offers())
                addOffer(record.offer(), discount.discount_id().c_str(), &record.crystals());
    }

    plist::Element* seen = readPlist(kSeenTabsFile);
    applySeenTabs(seen);
    delete seen;
    plist::Element* clicks = readPlist(linkClickFileName().c_str());
    applyLinkClicks(clicks);
    delete clicks;
    resetSeenOffers();
    return true;
}

void ShopOffers::applySeenTabs(const plist::Element* root) {
    if (!root || root->getType() != plist::tDict) return;
    const plist::Elem seen(const_cast<plist::Element*>(root));
    for (const auto& tab : mOffersTabs) {
        const plist::Elem entry = seen.get(tab->getUid().c_str());
        if (entry.getType() == plist::tBool && entry.getBool(false)) {
            tab->markSeen();
            saveSeenTabs();
        }
    }
}

void ShopOffers::applyLinkClicks(const plist::Element* root) {
    const bool dict = root && root->getType() == plist::tDict;
    const plist::Elem waiting(dict ? const_cast<plist::Element*>(root) : nullptr);
    for (const auto& tab : mOffersTabs) {
        for (const auto& offer : tab->offers()) {
            if (!offer->isLinkClick()) continue;
            const plist::Elem entry = dict ? waiting.get(offer->getUid().c_str()) : plist::Elem();
            const int type = entry.getType();
            offer->setLinkClickTime(type == plist::tInt || type == plist::tFloat ? entry.getInt(0) : 0);
            QUV_LOG_INFO("link click offer '%s' loaded, waiting: %d, remained: %u sec.\n", offer->getUid().c_str(),
                         offer->isWaitingLinkClickReward() ? 1 : 0, offer->getLinkClickRewardRemainedTime());
            offer->updateLinkClickReward();
        }
    }
}

bool ShopOffers::addOffer(const game_logic::how_offers::PlayerOffer& info, const char* discountId,
                          const game_logic::special_offers::PurchaseProductKeyToCrystals* crystals) {
    auto offer = std::make_shared<ShopOffer>(this, mStarBase);
    if (!offer->load(info, discountId, crystals)) return false;
    return addOfferToTab(offer);
}

bool ShopOffers::addOfferToTab(const std::shared_ptr<ShopOffer>& offer) {
    const auto it = std::find_if(mOffersTabs.begin(), mOffersTabs.end(),
                                 [&](const auto& tab) { return tab->getUid() == offer->getTabUid(); });
    if (!QUV_CHECK_AS(it != mOffersTabs.end(), "it != mOffersTabs.end()")) {
        QUV_ASSERT_AS(false, "tab");
        return false;
    }
    offer->setTab(*it);
    (*it)->offers().push_back(offer);
    return true;
}

ShopOffers::Offers ShopOffers::getOffers(const ShopOffersTab* tab, bool checkTime, bool skipSpecial) const {
    Offers result;
    const auto appendEligible = [&](const ShopOffersTab& from) {
        for (const auto& offer : from.offers()) {
            if (skipSpecial && (offer->isCrystals() || offer->isDiscountOffer())) continue;
            if (offer->isReadyToShow(checkTime)) result.push_back(offer);
        }
    };
    if (!tab || tab->isCrystals()) {
        const ShopOffersTab* crystals = getCrystalsTab();
        if (QUV_CHECK_AS(crystals, "crystalsTab")) appendEligible(*crystals);
    }
    for (const auto& each : mOffersTabs)
        for (const auto& offer : each->offers())
            if (offer->getContent() && offer->getContent()->isFetchingBackground()) return result;
    if (tab && !tab->isCrystals()) {
        appendEligible(*tab);
    } else if (!tab) {
        for (const auto& each : mOffersTabs)
            if (!each->isCrystals()) appendEligible(*each);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a->getSortOrder() < b->getSortOrder(); });
    return result;
}

ShopOffers::Tabs ShopOffers::getTabs(bool checkTime) const {
    Tabs result;
    for (const auto& offer : getOffers(nullptr, checkTime, false)) {
        std::shared_ptr<ShopOffersTab> tab = offer->getTab();
        if (tab && std::find(result.begin(), result.end(), tab) == result.end()) result.push_back(tab);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a->getPosition() < b->getPosition(); });
    return result;
}

ShopOffer* ShopOffers::getOfferByUid(const char* uid) const {
    if (!QUV_CHECK_AS(uid && *uid, "uid && *uid")) return nullptr;
    const std::string wanted = cut(uid);
    for (const auto& offer : getOffers(nullptr, false, false))
        if (offer->getUid() == wanted) return offer.get();
    return nullptr;
}

uint32_t ShopOffers::getLoadedOffersCount(const ShopOffersTab* tab, bool checkTime, bool skipSpecial) const {
    return static_cast<uint32_t>(getOffers(tab, checkTime, skipSpecial).size());
}

ShopOffer* ShopOffers::getLoadedOffer(uint32_t index, const ShopOffersTab* tab, bool checkTime,
                                      bool skipSpecial) const {
    const Offers offers = getOffers(tab, checkTime, skipSpecial);
    return index < offers.size() ? offers[index].get() : nullptr;
}

uint32_t ShopOffers::getLoadedTabsCount(bool checkTime) const {
    return static_cast<uint32_t>(getTabs(checkTime).size());
}

ShopOffersTab* ShopOffers::getLoadedTab(uint32_t index, bool checkTime) const {
    const Tabs tabs = getTabs(checkTime);
    return index < tabs.size() ? tabs[index].get() : nullptr;
}

int32_t ShopOffers::getLoadedOfferIndex(const char* uid) const {
    if (!uid) return -1;
    for (const auto& tab : getTabs(true)) {
        const auto& offers = tab->offers();
        for (size_t i = 0; i < offers.size(); ++i)
            if (offers[i]->getUid() == uid) return static_cast<int32_t>(i);
    }
    return -1;
}

ShopOffersTab* ShopOffers::getTabByUid(const char* uid, bool checkTime) const {
    if (!uid) return nullptr;
    for (const auto& tab : getTabs(checkTime))
        if (tab->getUid() == uid) return tab.get();
    return nullptr;
}

ShopOffersTab* ShopOffers::getDiscountTab() const {
    for (const auto& tab : getTabs(true))
        if (tab->isDiscount()) return tab.get();
    return nullptr;
}

ShopOffersTab* ShopOffers::getCrystalsTab() const {
    for (const auto& tab : mOffersTabs)
        if (tab->isCrystals()) return tab.get();
    return nullptr;
}

ShopOffer* ShopOffers::canShowOfferForcibly() const {
    if (now() < gLastForcedOfferTime + durationSetting("premium_shop.offer_pop_up_delay", "5m")) return nullptr;
    Offers offers = getOffers(nullptr, true, false);
    std::stable_sort(offers.begin(), offers.end(),
                     [](const auto& a, const auto& b) { return a->getPopupOrder() < b->getPopupOrder(); });
    for (const auto& offer : offers)
        if (!offer->isSeen()) return offer.get();
    return nullptr;
}

void ShopOffers::notifyAboutShowingForcedOffer() { gLastForcedOfferTime = now(); }
void ShopOffers::resetForcedOfferTime() { gLastForcedOfferTime = 0; }

void ShopOffers::freeOffersMaterials() {
    for (const auto& offer : getOffers(nullptr, false, false))
        if (offer->getContent()) offer->getContent()->freeBackgroundMaterial();
}

int32_t ShopOffers::cfg_offerInHUDTime() { return durationSetting("premium_shop.hud_offers_change", "10s"); }
int32_t ShopOffers::linkClickRewardDelay() { return durationSetting("premium_shop.link_click_reward_delay", "2m"); }

void ShopOffers::resetSeenOffers() {
    for (const auto& tab : mOffersTabs)
        for (const auto& offer : tab->offers())
            if (!offer->isCrystals() && !offer->isSeen()) return;
    for (const auto& tab : mOffersTabs)
        for (const auto& offer : tab->offers())
            if (!offer->isCrystals() && !offer->isDiscountOffer()) offer->clearSeen();
}

void ShopOffers::saveSeenTabs() const {
    plist::Element* root = plist::createDict(nullptr, nullptr);
    if (root)
        for (const auto& tab : mOffersTabs)
            if (tab->isSeen() && !tab->getUid().empty()) addBool(root, tab->getUid().c_str());
    savePlist(kSeenTabsFile, root);
    delete root;
}

std::string ShopOffers::linkClickFileName() const {
    char name[300];
    snprintf(name, sizeof(name), "offer_link_click_%s.info", mStarBase ? mStarBase->getPlayerId() : "");
    return name;
}

void ShopOffers::saveLinkClickOffers() const {
    const std::string name = linkClickFileName();
    // The base id comes from the server: it may name no other folder.
    if (!file::isConfinedName(name.c_str())) {
        QUV_LOG_ERROR("saveLinkClickOffers(): unsafe file name '%s'.\n", name.c_str());
        return;
    }
    plist::Element* root = plist::createDict(nullptr, nullptr);
    const plist::Elem dict(root);
    if (root)
        for (const auto& tab : mOffersTabs)
            for (const auto& offer : tab->offers())
                if (offer->isWaitingLinkClickReward() && !offer->getUid().empty())
                    dict.addInt(offer->getUid().c_str(), static_cast<int32_t>(offer->getLinkClickTime()));
    savePlist(name.c_str(), root);
    delete root;
}

ShopOffer* ShopOffers::findPurchase(const char* productKey) const {
    if (!productKey) return nullptr;
    for (const auto& offer : getOffers(nullptr, true, false))
        if (offer->getProductKey() == productKey && !offer->getPurchaseKey().empty()) return offer.get();
    return nullptr;
}

bool ShopOffers::isValidPurchase(const char* productKey) const {
    if (findPurchase(productKey)) return true;
    QUV_LOG_ERROR("isValidPurchase(%s): not valid purchase.\n", productKey ? productKey : "");
    return false;
}

void ShopOffers::onOfferPurchased(const char* productKey, const plist::Element* answer) {
    ShopOffer* offer = findPurchase(productKey);
    if (!offer) {
        QUV_LOG_ERROR("onOfferPurchased(%s): not valid purchase.\n", productKey ? productKey : "");
        return;
    }
    offer->onPurchased(answer);
}

void ShopOffers::onOfferPurchaseFailed(const char* productKey) {
    if (ShopOffer* offer = findPurchase(productKey)) offer->finishPurchase(false);
}

}  // namespace gameAPI
