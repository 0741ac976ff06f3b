#pragma once
// The player's two profile documents, in which the scripts keep what the server does not
// model: the local profile, kept on the device in "profile.plist" (text form), and the
// server profile, which the server stores for the player under "profileServer" with its
// MD5 under "profileServerMD5". The scripts fill both when asked to save and read both
// when a scene loads; a save arms a one-second countdown after which the local profile is
// written and the server profile sent, only when its MD5 changed. A server profile counts
// as sent only once the server has taken both the document and its digest; a submit that
// fails goes again at the next countdown. Only in the own base and in attacks. Main thread.

#include <cstdint>

#include "core/plist/plist.h"

namespace game {

// The session's start and stop: the server profile's arena (16,384 bytes first), the
// countdown at 0. The server profile lives in the arena and goes with it; the next session
// starts from an empty one and takes the own base's stored copy again.
void initProfiles();
void shutdownProfiles();

// The game start: the local profile from "profile.plist" of the documents storage (an
// empty dictionary when it is missing or unreadable) and an empty server profile, whose
// digest is not known yet.
void loadLocalProfile();
// Frees both documents (the program's end).
void freeProfiles();

// The scripts write both profiles ("onSaveProfile", "onSaveProfileServer"); the advisor
// offer writes its state into the server profile; the submit countdown becomes 1 s.
void saveProfile();
// Writes the local profile and sends the server profile when its MD5 differs from the
// last one the server took.
void submitProfile();
// Hands both profiles to the scripts ("onLoadProfile", "onLoadProfileServer") and the
// advisor offer's state to it; applies the profile's language first.
void loadProfile();
// The server profile stored with the own base's answer, with the digest the server
// recorded for it (empty when none). Ignored when it is the one known already or does not
// match the digest.
void setProfile(const char* data, uint32_t size, const char* expectedDigest);
// The interface language from the local profile's "settings.language", else the
// platform's, else none (18).
void applyProfileLanguage();
// The countdown part of the per-frame update: submits once it runs out.
void updateSubmitCountdown(float dt);

// The advisor offer, which keeps its state in both profiles under "offer_for_advisor".
struct AdvisorOfferHooks {
    void (*save)(plist::Elem dict) = nullptr;
    void (*load)(plist::Elem dict) = nullptr;
};
void setAdvisorOfferHooks(const AdvisorOfferHooks& hooks);

plist::Element* getLocalProfile();
plist::Element* getServerProfile();
float getSubmitCountdown();
// The MD5 of the last server profile the server took or sent back ("" before any).
const char* getLastProfileDigest();

}  // namespace game
