#include "sources/gameAPI/script/foreign_classes.h"

#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"
#include "sources/gameAPI/logic/rewards/RewardForChooseOffer.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"

#define QUV_DEFINE_SKELETON(Type, Name) QUV_LUA_CLASS(Type, Name, void, nullptr)
#define QUV_SKIP_BOUND(Type, Name)
QUV_STAR_BASE_FOREIGN_CLASSES(QUV_SKIP_BOUND, QUV_DEFINE_SKELETON)
#undef QUV_SKIP_BOUND
#undef QUV_DEFINE_SKELETON
