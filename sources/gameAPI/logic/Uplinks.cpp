#include "sources/gameAPI/logic/AppShell.h"
#include "sources/gameAPI/logic/ContentPacks.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/LocalServer.h"
#include "sources/gameAPI/logic/OfferMedia.h"
#include "sources/gameAPI/logic/ProfileRequests.h"
#include "sources/gameAPI/logic/shop/StorePurchase.h"

namespace gameAPI {

namespace {

// One side above the model: the installed one, else the null side.
template <class Side, class Null>
class Uplink {
public:
    void set(Side* side) { mSide = side ? side : &mNull; }
    Side& get() { return *mSide; }

private:
    Null mNull;
    Side* mSide = &mNull;
};

constinit Uplink<ProfileRequests, NullProfileRequests> gRequests;
constinit Uplink<GameSession, NullGameSession> gSession;
constinit Uplink<OfferMedia, NullOfferMedia> gMedia;
constinit Uplink<ContentPacks, NullContentPacks> gPacks;
constinit Uplink<Store, NullStore> gStore;
constinit Uplink<AppShell, NullAppShell> gShell;
constinit Uplink<LocalServer, NullLocalServer> gServer;

}  // namespace

void setProfileRequests(ProfileRequests* requests) { gRequests.set(requests); }
ProfileRequests& profileRequests() { return gRequests.get(); }
void setGameSession(GameSession* session) { gSession.set(session); }
GameSession& gameSession() { return gSession.get(); }
void setOfferMedia(OfferMedia* media) { gMedia.set(media); }
OfferMedia& offerMedia() { return gMedia.get(); }
void setContentPacks(ContentPacks* packs) { gPacks.set(packs); }
ContentPacks& contentPacks() { return gPacks.get(); }
void setStore(Store* store) { gStore.set(store); }
Store& store() { return gStore.get(); }
void setAppShell(AppShell* shell) { gShell.set(shell); }
AppShell& appShell() { return gShell.get(); }
void setLocalServer(LocalServer* server) { gServer.set(server); }
LocalServer& localServer() { return gServer.get(); }

}  // namespace gameAPI
