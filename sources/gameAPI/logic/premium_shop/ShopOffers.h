#pragma once
// The star base's premium shop: the built-in crystal packs in the tab "Crystals", the
// offers the server defines for the player in its own tabs, and a crystal-discount tab.
// Offers are bought through the store (start request, store purchase, grant or cancel)
// or, for link-click offers, by opening a link whose reward follows after a delay, also
// across restarts. Pictures come from the image loader through OfferMedia, so the model
// itself draws nothing. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/enum_list.h"
#include "core/event.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/protocol/image_loader/image_loader.h"
#include "sources/gameAPI/protocol/request.h"

class Material;

namespace plist {
class Element;
}

namespace game_logic {
namespace rewards {
class RewardItem;
}
namespace how_offers {
class PlayerOffers;
class PlayerOffer;
class OffersTab;
class OfferReward;
class LocalizedContent;
class LocalizedDiscountContent;
}  // namespace how_offers
namespace special_offers {
class PurchaseProductKeyToCrystals;
class ResourceUrl;
class LocalisedBackground;
}  // namespace special_offers
}  // namespace game_logic

namespace gameAPI {

class BaseContext;
class ShopOffer;
class ShopOffers;
class ShopOffersTab;

constexpr int32_t kShopLanguages = 18;

// A material the owner holds one reference of.
class HeldMaterial {
public:
    HeldMaterial() = default;
    ~HeldMaterial() { reset(); }
    HeldMaterial(const HeldMaterial&) = delete;
    HeldMaterial& operator=(const HeldMaterial&) = delete;
    Material* get() const { return mMaterial; }
    void reset(Material* material = nullptr);

private:
    Material* mMaterial = nullptr;
};

class ShopOfferRewardItem {
public:
#define QUV_SHOP_OFFER_REWARD_ITEM_TYPES(X) \
    X(tAntimatter, 0)                       \
    X(tCrystals, 1)                         \
    X(tTitan, 2)                            \
    X(tEnergy, 3)                           \
    X(tResourceWS, 4)                       \
    X(tModule, 5)                           \
    X(tItemSet, 6)                          \
    X(tRandomItemSet, 7)                    \
    X(tArtifact, 8)
    enum Type : int32_t { QUV_SHOP_OFFER_REWARD_ITEM_TYPES(QUV_ENUMERATOR) numShopOfferRewardItemTypes };
#define QUV_SHOP_OFFER_REWARD_ITEM_ITEM_TYPES(X) X(itRedCrystals, 0) X(itFreeTraining, 1)
    enum ItemType : int32_t { QUV_SHOP_OFFER_REWARD_ITEM_ITEM_TYPES(QUV_ENUMERATOR) numShopOfferRewardItemItemTypes };
    static constexpr int32_t numShopOfferRewardItemRandomItemTypeTypes = 25;
    static constexpr int32_t kNoResourceWSType = 55;
    static constexpr int32_t kNumArtifactTypes = 22;

    // False for a kind the shop does not sell or a module that cannot be filled.
    bool load(const game_logic::rewards::RewardItem& info);
    void apply(BaseContext& starBase) const;

    static ShopOfferRewardItem crystals(int32_t count);

    int32_t getType() const { return mType; }
    int32_t getCount() const { return mCount; }
    Module* getModule() { return &mModule; }
    int32_t getResourceWSType() const { return mResourceWSType; }
    int32_t getResourceWSCount() const { return mResourceWSCount; }
    int32_t getItemType() const { return mItemType; }
    int32_t getRandomItemType() const { return mRandomItemType; }
    int32_t getArtifactType() const { return mArtifactType; }

private:
    int32_t mType = numShopOfferRewardItemTypes;
    int32_t mCount = 0;
    Module mModule;
    int32_t mResourceWSType = kNoResourceWSType;
    int32_t mResourceWSCount = 0;
    int32_t mItemType = numShopOfferRewardItemItemTypes;
    int32_t mRandomItemType = numShopOfferRewardItemRandomItemTypeTypes;
    int32_t mArtifactType = kNumArtifactTypes;
};

class ShopOfferReward {
public:
    // True when at least one item was taken; the collected flag is kept.
    bool load(const game_logic::how_offers::OfferReward& info);
    uint32_t getItemsCount() const { return static_cast<uint32_t>(mItems.size()); }
    // Null (asserted) past the end.
    ShopOfferRewardItem* getItem(uint32_t index);
    // Appends copies of the other's items; adding a reward to itself doubles it once.
    void addReward(const ShopOfferReward& other);
    void add(const ShopOfferRewardItem& item) { mItems.push_back(item); }
    // Grants every item once; a collected reward grants nothing ("!mCollected").
    void apply(BaseContext& starBase);
    // The server's "offer_reward": base64 of an OfferReward message. False, logged, for a
    // text that is no such message or holds no item the shop knows.
    static bool decodeServerReward(const std::string& text, ShopOfferReward& out);
    bool isCollected() const { return mCollected; }

private:
    std::vector<ShopOfferRewardItem> mItems;
    bool mCollected = false;
};

class ShopOfferContent {
public:
    explicit ShopOfferContent(ShopOffer* offer) : mOffer(offer) {}
    void load(const game_logic::how_offers::PlayerOffer& offer,
              const game_logic::how_offers::LocalizedContent& content);
    void setCrystalBackground(int32_t packNumber);

    Material* getIconMaterial() const { return mIcon.get(); }
    Material* createAndGetBackgroundMaterial();
    void freeBackgroundMaterial() { mBackground.reset(); }
    const char* getLocalizedName() const;
    // Fetching the background of the current language.
    bool isFetchingBackground() const;
    const std::string& getCrystalBackgroundName() const { return mCrystalBackground; }

private:
    void downloadBackground();

    ShopOffer* mOffer;
    image_loader::ImageInfos mBackgrounds[kShopLanguages];
    int32_t mBackgroundLanguage = kShopLanguages;
    bool mFetching = false;
    image_loader::CallbackPtr mBackgroundCallback;
    std::unique_ptr<image_loader::ImageInfos::ImageInfo> mBackgroundRecord;
    HeldMaterial mBackground;
    std::string mCrystalBackground;
    image_loader::CallbackPtr mIconCallback;
    HeldMaterial mIcon;
    std::string mNames[kShopLanguages];
};

class ShopOffersTab {
public:
    explicit ShopOffersTab(ShopOffers* shop) : mShop(shop) {}
    void load(const game_logic::how_offers::OffersTab& info);
    // The crystal tab of every shop.
    void loadCrystals();
    // False when one of the three single images names no usable picture.
    bool loadDiscountContent(const game_logic::how_offers::LocalizedDiscountContent& content);

    const char* getTitle() const;
    Material* getIconMaterial() const;
    bool hasIcon() const { return mIcon.get() || !mIconName.empty(); }
    const std::string& getUid() const { return mUid; }
    bool isCrystals() const;
    bool isSeen() const { return mSeen; }
    bool isDiscount() const { return mDiscount; }
    uint32_t getPosition() const { return mPosition; }
    void setSeen();
    void markSeen() { mSeen = true; }
    uint32_t getRemainedTime() const;
    Material* getHudModulesImageMaterial() const { return mHudModules.get(); }
    Material* getIconSaleTabMaterial() const { return mSaleTabIcon.get(); }
    Material* getIconShopImageMaterial() const { return mShopImage.get(); }
    Material* getBannerImageMaterial() const { return mBanner.get(); }

    std::vector<std::shared_ptr<ShopOffer>>& offers() { return mOffers; }
    const std::vector<std::shared_ptr<ShopOffer>>& offers() const { return mOffers; }

private:
    bool loadImage(const game_logic::special_offers::ResourceUrl& url, image_loader::CallbackPtr& callback,
                   HeldMaterial& material);
    void downloadBanner();

    ShopOffers* mShop;
    std::string mTitle;
    std::vector<std::pair<int32_t, std::string>> mTitles;
    image_loader::CallbackPtr mIconCallback;
    HeldMaterial mIcon;
    std::string mIconName;
    image_loader::CallbackPtr mHudModulesCallback, mSaleTabCallback, mShopImageCallback, mBannerCallback;
    HeldMaterial mHudModules, mSaleTabIcon, mShopImage, mBanner;
    image_loader::ImageInfos mBanners[kShopLanguages];
    int32_t mBannerLanguage = kShopLanguages;
    uint32_t mPosition = 0;
    std::string mUid;
    std::vector<std::shared_ptr<ShopOffer>> mOffers;
    bool mSeen = false;
    bool mDiscount = false;
};

class ShopOffer : public event::Listener {
public:
    static constexpr const char* kLinkClick = "link_click_offer";
    static constexpr const char* kStartPath = "proto_gs_api/special_offer/start_buy_offer";
    static constexpr const char* kStartDiscountPath = "proto_gs_api/special_offer_discount_v2/start_buy_offer";
    static constexpr const char* kCancelPath = "proto_gs_api/special_offer/cancel_buy_offer";
    static constexpr const char* kCancelDiscountPath = "proto_gs_api/special_offer_discount_v2/cancel_buy_offer";
    static constexpr const char* kSeenPath = "proto_gs_api/special_offer/mark_offer_as_seen";

    ShopOffer(ShopOffers* shop, BaseContext* starBase);
    ~ShopOffer() override;
    ShopOffer(const ShopOffer&) = delete;
    ShopOffer& operator=(const ShopOffer&) = delete;

    void onEvent(uint8_t id, void* data) override;
    virtual bool isReadyToShow(bool checkTime) const;
    virtual void applyPurchase();

    bool load(const game_logic::how_offers::PlayerOffer& info, const char* discountId,
              const game_logic::special_offers::PurchaseProductKeyToCrystals* crystals);
    void loadCrystalPack(uint32_t crystals, uint32_t freeCrystals, int32_t packNumber, const char* name);

    bool isReadyToBuy() const;
    void startPurchase();
    void finishPurchase(bool success);
    // The store's answer for this offer's product ("offer_reward" read from it, may be null).
    void onPurchased(const plist::Element* answer);
    void updateLinkClickReward();
    uint32_t getLinkClickRewardRemainedTime() const;
    // Sends the seen notice for a server offer the first time.
    void setSeen();
    void setPopupIsShown(bool shown) { mSeen = shown; }
    void clearSeen() { mSeen = false; }

    const std::string& getUid() const { return mUid; }
    const std::string& getProductKey() const { return mProductKey; }
    const std::string& getPurchaseKey() const { return mPurchaseKey; }
    const std::string& getTabUid() const { return mTabUid; }
    uint32_t getAvailableCount() const { return mAvailableCount; }
    uint32_t getRemainedTime() const;
    std::string getLocalizedPrice() const;
    ShopOfferContent* getContent() const { return mContent.get(); }
    ShopOfferReward& getReward() { return mReward; }
    ShopOfferReward& getRandomRewardResult() { return mRandomRewardResult; }
    std::shared_ptr<ShopOffersTab> getTab() const { return mTab.lock(); }
    void setTab(const std::shared_ptr<ShopOffersTab>& tab) { mTab = tab; }
    bool isCrystals() const { return mCrystals; }
    bool isLinkClick() const { return mProductKey == kLinkClick; }
    bool isWaitingLinkClickReward() const { return isLinkClick() && mLinkClickTime != 0; }
    int64_t getLinkClickTime() const { return mLinkClickTime; }
    void setLinkClickTime(int64_t time) { mLinkClickTime = time; }
    const std::string& getLinkClickUrl() const { return mLinkClickUrl; }
    uint32_t crystalsCount() const { return mCrystalsCount; }
    uint32_t freeCrystalsCount() const { return mFreeCrystalsCount; }
    uint32_t normalCrystalsCount() const { return mNormalCrystalsCount; }
    bool isDiscountOffer() const { return mDiscount; }
    const std::string& getDiscountId() const { return mDiscountId; }
    bool isSeen() const { return mSeen; }
    int32_t getPopupOrder() const { return mPopupOrder; }
    uint32_t getSortOrder() const { return mSortOrder; }
    int64_t getStartTime() const { return mStartTime; }
    int64_t getEndTime() const { return mEndTime; }
    bool isFailed() const { return mFailed; }
    void setFailed() { mFailed = true; }
    bool isStartPending() const { return mStartBuy.isPending(); }
    bool isCancelPending() const { return mCancelBuy.isPending(); }

private:
    bool sendStartBuyRequest();
    void onStartBuyAnswered(bool completed);
    void finished(bool success);

    ShopOffers* mShop;
    BaseContext* mStarBase;
    std::string mUid;
    int64_t mStartTime = 0;
    int64_t mEndTime = 0;
    uint32_t mAvailableCount = 0;
    std::string mProductKey;
    ShopOfferReward mReward;
    ShopOfferReward mRandomRewardResult;
    bool mSeen = false;
    int32_t mPopupOrder = 0;
    uint32_t mSortOrder = 0;
    std::string mTabUid;
    std::weak_ptr<ShopOffersTab> mTab;
    bool mCrystals = false;
    std::string mLinkClickUrl;
    int64_t mLinkClickTime = 0;
    uint32_t mCrystalsCount = 0;
    uint32_t mFreeCrystalsCount = 0;
    uint32_t mNormalCrystalsCount = 0;
    std::string mDiscountId;
    bool mDiscount = false;
    std::shared_ptr<ShopOfferContent> mContent;
    std::string mPurchaseKey;
    bool mFailed = false;
    // Both leave the pending actions to the caller; a request still running when the
    // offer goes is cancelled.
    protocol::Request mStartBuy{nullptr, false};
    protocol::Request mCancelBuy{nullptr, false};
};

class ShopOffers {
public:
    using Offers = std::vector<std::shared_ptr<ShopOffer>>;
    using Tabs = std::vector<std::shared_ptr<ShopOffersTab>>;
    static constexpr const char* kCrystalsUid = "Crystals";
    static constexpr const char* kSeenTabsFile = "offer_seen_tabs.info";

    explicit ShopOffers(BaseContext* starBase = nullptr) : mStarBase(starBase) {}
    ~ShopOffers();
    ShopOffers(const ShopOffers&) = delete;
    ShopOffers& operator=(const ShopOffers&) = delete;

    bool load(const game_logic::how_offers::PlayerOffers& info);

    Offers getOffers(const ShopOffersTab* tab, bool checkTime, bool skipSpecial) const;
    Tabs getTabs(bool checkTime) const;
    // The size of those lists and their entry at an index; null past the end.
    uint32_t getLoadedOffersCount(const ShopOffersTab* tab, bool checkTime, bool skipSpecial) const;
    ShopOffer* getLoadedOffer(uint32_t index, const ShopOffersTab* tab, bool checkTime, bool skipSpecial) const;
    uint32_t getLoadedTabsCount(bool checkTime) const;
    ShopOffersTab* getLoadedTab(uint32_t index, bool checkTime) const;
    ShopOffer* getOfferByUid(const char* uid) const;
    int32_t getLoadedOfferIndex(const char* uid) const;
    ShopOffersTab* getTabByUid(const char* uid, bool checkTime) const;
    ShopOffersTab* getDiscountTab() const;
    ShopOffersTab* getCrystalsTab() const;
    ShopOffer* canShowOfferForcibly() const;
    static void notifyAboutShowingForcedOffer();
    void freeOffersMaterials();
    static int32_t cfg_offerInHUDTime();
    static int32_t linkClickRewardDelay();

    void resetSeenOffers();
    void saveSeenTabs() const;
    void saveLinkClickOffers() const;
    // The link-click file of this base: "offer_link_click_<base id>.info".
    std::string linkClickFileName() const;
    // What the two files say, from their roots (null: no file); other shapes count as empty.
    void applySeenTabs(const plist::Element* root);
    void applyLinkClicks(const plist::Element* root);

    // The store's result for a product (Part of the game's purchase handling).
    bool isValidPurchase(const char* productKey) const;
    void onOfferPurchased(const char* productKey, const plist::Element* answer);
    void onOfferPurchaseFailed(const char* productKey);

    const Tabs& allTabs() const { return mOffersTabs; }
    // Back to the program's start (tests).
    static void resetForcedOfferTime();

private:
    bool addOffer(const game_logic::how_offers::PlayerOffer& info, const char* discountId,
                  const game_logic::special_offers::PurchaseProductKeyToCrystals* crystals);
    bool addOfferToTab(const std::shared_ptr<ShopOffer>& offer);
    ShopOffer* findPurchase(const char* productKey) const;
    void clear();

    BaseContext* mStarBase;
    Tabs mOffersTabs;
    std::shared_ptr<ShopOffersTab> mDiscountTab;
};

}  // namespace gameAPI
