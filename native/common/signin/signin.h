#pragma once
// Outside identities bound to the account: social networks and the web portals that host
// the game. One record per service (state in the account module, plus the outstanding
// request and the last status answer here); the sign-in goes through the platform's login
// hooks, the game server checks or connects the identity under "proto_gs_api/credentials/",
// and its verdict may move the player to another account. Every state change is event 117;
// which services are Connected is saved in the account file. Main thread only.

#include <cstdint>

#include "common/account.h"
#include "core/plist/plist.h"

namespace account {

// Web publisher codes of the services (the code the platform reports).
enum WebPublisher : int32_t {
    wpKongregate = 1,
    wpFacebook = 2,
    wpArmorGames = 3,
    wpVK = 5,
    wpRambler = 6,
    wpFotostrana = 7,
    wpRBKgames = 8,
    wpForgamer = 9,
    wpMailru = 10,
    wpChrome = 11,
    wpOk = 15,
    wpYandex = 16,
};

// The platform's social sign-in hooks; every member may stay null (no such service here).
// A login calls `onResult` later, on the main thread, with a property list of the
// identity; the answer says whether the login started.
struct SignInHooks {
    using LoginResult = void (*)(bool success, const void* data, uint32_t size);
    // A named parameter of the hosting web page (at most 63 characters).
    bool (*getWebParam)(const char* name, char* out, unsigned outSize) = nullptr;
    bool (*facebookLogin)(LoginResult onResult) = nullptr;
    bool (*facebookLogout)(void (*onResult)(bool success)) = nullptr;
    bool (*yandexLogin)(LoginResult onResult) = nullptr;
};
void setSignInHooks(const SignInHooks& hooks);

// Started after account::init and stopped before account::shutdown: events 80 and 100.
void initServices();
void shutdownServices();

bool signInService(int service);
bool connectService(int service);
bool signOutService(int service);
// The service's last status answer (a dictionary), or the null handle.
plist::Elem getServiceStatus(int service);

// The game restart's account switch: the new id, then every service that was Connected
// (but Game Center and Idnet) connected again with "rewrite" = "True".
void setAccountId(const char* id);
bool isOverrideAccount();

// The platform's login and logout results and the game center's login (event 100).
void _onFacebookLoginResult(bool success, const void* data, uint32_t size);
void _onYandexLoginResult(bool success, const void* data, uint32_t size);
void _onFacebookLogoutResult(bool success);
void _onGameCenterLoggedIn();
void _onEvent(uint8_t id, void* data);
// The connect of each service: its identity read from the platform, then its connect
// request. RBKgames and Forgamer share one; `publisher` is 8 or 9.
bool _connectFacebook();
bool _connectKongregate();
bool _connectArmorGames();
bool _connectVk();
bool _connectRambler();
bool _connectFs();
bool _connectRBKgames(int publisher);
bool _connectMailru();
bool _connectChrome();
bool _connectOK();
bool _connectYandex();
// Neither Idnet nor Game Center can be signed in here: both only log that.
bool _connectIdnet();
bool _signInGameCenter();

}  // namespace account
