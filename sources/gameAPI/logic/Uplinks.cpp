#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/OfferMedia.h"
#include "sources/gameAPI/logic/ProfileRequests.h"

namespace gameAPI {

namespace {
NullProfileRequests gNullRequests;
NullGameSession gNullSession;
NullOfferMedia gNullMedia;
ProfileRequests* gRequests = &gNullRequests;
GameSession* gSession = &gNullSession;
OfferMedia* gMedia = &gNullMedia;
}  // namespace

void setProfileRequests(ProfileRequests* requests) { gRequests = requests ? requests : &gNullRequests; }
ProfileRequests& profileRequests() { return *gRequests; }

void setGameSession(GameSession* session) { gSession = session ? session : &gNullSession; }
GameSession& gameSession() { return *gSession; }

void setOfferMedia(OfferMedia* media) { gMedia = media ? media : &gNullMedia; }
OfferMedia& offerMedia() { return *gMedia; }

}  // namespace gameAPI
