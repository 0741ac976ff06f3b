#pragma once
// The server's time-limited special offers, one manager per offer kind: the current offer
// of its kind, its pictures and video, the seen flag and timer, the purchase with the game
// server, and the replay of the server's sync actions on the base after an apply.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/enum_list.h"
#include "core/event.h"
#include "sources/gameAPI/logic/OfferMedia.h"
#include "sources/gameAPI/protocol/request.h"

namespace game_logic::special_offers {
class ResourceUrl;
class LocalisedBackground;
class LocalisedVideo;
class SpecialOffer;
class SpecialOfferDiscount;
class SpectiaOfferFortune;
class SpecialOfferMonetizer;
class SpecialOfferBuildings;
class SyncAction;
class SyncActions;
}  // namespace game_logic::special_offers
namespace google::protobuf {
template <typename T>
class RepeatedPtrField;
}

namespace gameAPI {

class BaseContext;

// Opens an offer's outside link through the platform, http and https only.
bool openOfferLink(const char* url);

class SpecialOffers : public event::Listener {
public:
#define QUV_SPECIAL_OFFER_TYPES(X) \
    X(SOT_CRYSTALS_DISCOUNT, 0)    \
    X(SOT_CONSTRUCTOR, 1)          \
    X(SOT_WHELL_OF_FORTUNE, 2)     \
    X(SOT_MONETIZER, 3)            \
    X(SOT_BUILDINGS, 4)            \
    X(SOT_DLC_OFFER, 5)            \
    X(SOT_CRYSTALS_DISCOUNT_V2, 6)
    enum OfferType : int32_t { QUV_SPECIAL_OFFER_TYPES(QUV_ENUMERATOR) SOT_END };
#define QUV_SPECIAL_OFFER_PURCHASE_TYPES(X) \
    X(PT_ON_CRYSTALS, 0)                    \
    X(PT_INN_APP_PURCHASE, 1)               \
    X(PT_FOR_SHARING, 2)                    \
    X(PT_FREE_GIFT, 3)
    enum PurchaseType : int32_t { QUV_SPECIAL_OFFER_PURCHASE_TYPES(QUV_ENUMERATOR) PT_END };
#define QUV_DISCOUNT_BACKGROUND_TYPES(X) X(DBT_DEFAULT, 0) X(DBT_RAMADAN, 1) X(DBT_NEW_YEAR, 2)
    enum DiscountBackgroundType : int32_t { QUV_DISCOUNT_BACKGROUND_TYPES(QUV_ENUMERATOR) DBT_END };
#define QUV_FORTUNE_APPLY_TYPES(X) X(fatWithVideo, 0) X(fatFree, 1) X(fatWithForceVideo, 2)
    enum FortuneApplyType : int32_t { QUV_FORTUNE_APPLY_TYPES(QUV_ENUMERATOR) numFortuneApplyType };
    // Only the first fifteen sync actions have script names.
#define QUV_SYNC_SCRIPT_ACTIONS(X)         \
    X(satBuildAdd, 0)                      \
    X(satBuildUpgrade, 1)                  \
    X(satRemoveGarbage, 2)                 \
    X(satModuleAdd, 3)                     \
    X(satModuleUpdate, 4)                  \
    X(satAntimatterAdd, 5)                 \
    X(satCrystalsAdd, 6)                   \
    X(satReinforcementAdd, 7)              \
    X(satSetResourcesCount, 8)             \
    X(satEnabledOrExtendPremiumAdvisor, 9) \
    X(satStarShipAdd, 10)                  \
    X(satStarShipUpgrade, 11)              \
    X(satUnitUpgrade, 12)                  \
    X(satError, 13)                        \
    X(satCrystalsJeckpotAdd, 14)
    enum SyncActionType : int32_t {
        QUV_SYNC_SCRIPT_ACTIONS(QUV_ENUMERATOR) satUnused15,
        satAdditionalDrone,
        satHeroCards,
        satSurfaceBought,
        numSyncActionTypes
    };
    static constexpr unsigned kMaxPurchases = 16;
    static constexpr unsigned kMaxFortuneItems = 32;
    static constexpr unsigned kMaxJackpotWinners = 8;

    struct Purchase {
        simple_string<64> name;
        int32_t crystals[2] = {0, 0};
    };
    struct PurchaseV2 {
        simple_string<64> name;
        simple_string<64> profitability;
        int32_t bonusPercent = 0;
        uint32_t normalCrystals = 0;
        uint32_t crystals = 0;
        uint32_t freeCrystals = 0;
    };
    struct FortuneItem {
        int32_t type = numSyncActionTypes;
        int32_t resourceType = 3;
        int32_t count = 0;
        int32_t moduleTier = 3;
    };
    struct JackpotWinner {
        simple_string<64> name;
        simple_string<64> id;
        uint32_t timestamp = 0;
        uint32_t rewardValue = 0;
    };

    struct OfferInfo {
        bool isValid = true;
        simple_string<64> key;
        uint64_t endTime = 0;
        bool isPlayerSee = false;
        bool needPlayerRepeatSee = false;
        bool needShowVideo = false;
        simple_array<Purchase, kMaxPurchases> purchases;
        int32_t purchaseType = PT_END;
        uint32_t crystalsPrice = 0;
        simple_string<64> inAppProductName;
        simple_string<64> buttonName;
        simple_string<64> backgroundName;
        OfferImagePtr buttonMaterial;
        OfferImagePtr backgroundMaterial;
        OfferImagePtr shopImageMaterial;
        std::shared_ptr<OfferMedia::ImageDone> mButtonCallback;
        std::shared_ptr<OfferMedia::ImageDone> mBackgroundCallback;
        std::shared_ptr<OfferMedia::ImageDone> mShopImageCallback;
        simple_string<512> videoUrl;
        bool isVideoReady = false;
        bool isTimerStarted = false;
        int64_t duration = 0;
        bool keepAfterApply = false;
        int32_t discountBackgroundType = DBT_DEFAULT;
        simple_array<FortuneItem, kMaxFortuneItems> mFortuneItems;
        simple_array<JackpotWinner, kMaxJackpotWinners> mJackpotWinners;
        int32_t fortuneApplyType = numFortuneApplyType;
        std::vector<PurchaseV2> purchasesV2;
        int32_t monetizerType = 3;
        simple_string<512> monetizerLinkUrl;
        simple_string<128> monetizerName;
        std::string monetizerDescription;
        std::string monetizerGuideline;
        uint32_t monetizerCrystalsReward = 0;
        uint32_t buildingUid = 0;
        uint32_t buildingLevel = 0;
        uint32_t buildingDiscountPercent = 0;
        bool needShowTimer = false;
        simple_string<512> sharingUrl;
        std::string shareText;
        bool isAdSee = false;
        bool isPriceOnButton = false;
        simple_string<16> profitability;

        // Images from the image loader (see OfferMedia); a second load of one asserts.
        void loadButtonImage(const char* url);
        void loadBackgroundImage(const char* url);
        void loadShopImage(const char* url);
        // The offer needs its video before it is shown.
        bool needsVideoNow() const { return needShowVideo && (!isPlayerSee || needPlayerRepeatSee); }
    };

    SpecialOffers(BaseContext* starBase, int32_t type);
    ~SpecialOffers() override;
    SpecialOffers(const SpecialOffers&) = delete;
    SpecialOffers& operator=(const SpecialOffers&) = delete;

    int32_t getType() const { return mType; }
    const OfferInfo* getOffer() const { return mOffer.get(); }
    BaseContext* getStarBase() const { return mStarBase; }

    // Set-up from the profile or from a "get_current" answer.
    void setupOfferDiscount(const game_logic::special_offers::SpecialOfferDiscount& message);
    void setupOffer(const game_logic::special_offers::SpecialOffer& message);
    void setupOfferFortune(const game_logic::special_offers::SpectiaOfferFortune& message);
    void setupOfferMonetizer(const game_logic::special_offers::SpecialOfferMonetizer& message);
    void setupOfferBuildingFinishNow(const game_logic::special_offers::SpecialOfferBuildings& message);
    void setupOfferDiscountV2(const game_logic::special_offers::SpecialOfferDiscount& message);

    // The request path of this kind: "/special_offer/" replaced by the kind's segment.
    std::string typedRequestPath(const char* path) const;
    // Wire kind (1-5, 7) to the offer kind; SOT_END for anything else.
    static int32_t offerTypeOfProto(int32_t value);
    static int32_t protoOfOfferType(int32_t type);
    // Wire resource type (1, 2, 4) to the game's (0-2); 3, asserted, for any other.
    static int32_t gameResourceOfProto(uint32_t value);
    // A finish-now price less a discount in percent, rounded half up in single precision.
    static int32_t discountedPrice(int32_t price, uint32_t percent);

    void onNewSpecialOffer(const char* key);
    void setPlayerSee();
    void setPlayerRepeatSee();
    void setAdSee(bool seen);
    bool isOfferActive() const;
    int32_t getOfferTimeLeft() const;

    // Purchases.
    void startPurchase(const char* name, bool startByOfferWithAutoPopup);
    void applyPurchase(const bool* startByOfferWithAutoPopup = nullptr, const char* sharedPostId = nullptr);
    void onSpecialOfferPurchased();
    void onSpecialOfferPurchaseFailed();
    bool isValidPurchase(const char* product, size_t length) const;
    void requestCrystalsPrice();
    // The "get_crystals_price" answer, a property list (text or binary): false when it is
    // none; a list without the price gives 0.
    static bool readCrystalsPrice(const void* body, uint32_t size, int32_t& price, const char* offerKey);
    void cancelOffer();
    bool isRequestPending() const;

    // The server's changes after an apply, replayed on `base`.
    static void applyActions(BaseContext& base, const game_logic::special_offers::SyncActions& actions);

    void onEvent(uint8_t id, void* data) override;

    // The share hook's completion: a failure is told to the server, a success applies with the post id.
    void onShareFinished(bool success, const std::string& answer);

    // What every kind's message gives the common set-up.
    struct Common;

private:
    bool _setupOffer(const Common& common);
    void destroyOffer();
    void loadBackground(const google::protobuf::RepeatedPtrField<game_logic::special_offers::LocalisedBackground>& list,
                        bool notify);
    void setupVideo(const google::protobuf::RepeatedPtrField<game_logic::special_offers::LocalisedVideo>& list);
    void onOfferAnswer(const void* body, uint32_t size);
    void onPlayerSeenAnswer(const void* body, uint32_t size);
    void onApplyAnswer(bool completed, const void* body, uint32_t size);
    void onStartBuyAnswer();
    void onCrystalsPriceAnswer(bool completed, const void* body, uint32_t size);
    void startBuyRequest(const char* product, bool withProduct, bool startByOfferWithAutoPopup);
    // The answer of one of the offer's requests; a failed one is logged under its handle's
    // name before it runs.
    using Reply = std::function<void(bool completed, const void* body, uint32_t size)>;
    // Starts `request` in place of one still pending, whose answer is then ignored; the
    // pending actions are the caller's.
    static bool startRequest(protocol::Request& request, const char* handleName, const std::string& path,
                             const gs_protocol::KeyValues& params, Reply onReply,
                             GSQueue* queue = GSProtocol::getDefaultQueue());
    // Cancels a pending request at the client, which answers it at once as a failed one.
    static void cancelAnswered(protocol::Request& request);
    // All the requests of `offers`, the first kOfferRequests of them about the offer on
    // show (a new one drops their late answers; the price and the cancel outlive it).
    template <class Self>
    static auto requestsOf(Self& offers);
    static constexpr size_t kOfferRequests = 5;
    void callScript(const char* method);
    std::string videoPackName() const;

    std::unique_ptr<OfferInfo> mOffer;
    BaseContext* mStarBase = nullptr;
    protocol::Request mOfferRequest{nullptr, false};
    protocol::Request mApplyRequest{nullptr, false};
    protocol::Request mPlayerSeenRequest{nullptr, false};
    protocol::Request mStartBuyRequest{nullptr, false};
    simple_string<64> mStartBuyName;
    protocol::Request mCancelBuyRequest{nullptr, false};
    protocol::Request mCrystalsPriceRequest{nullptr, false};
    int32_t mType = SOT_END;
    simple_string<256> mVideoFolder;
    protocol::Request mCancelRequest{nullptr, false};
};

// Schedules a game restart (the client no longer trusts its copy of the state), through
// the app's side.
void scheduleGameRestart();

}  // namespace gameAPI
