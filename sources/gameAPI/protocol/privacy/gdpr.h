#pragma once
// The privacy agreements (terms of service, privacy policy, opting out): the server's
// current agreements with their titles and texts in every language, kept in one binary
// property list per type in the documents storage ("terms_of_service", "privacy_policy",
// "opting_out"), the player's acceptance reported to the server, and the player's e-mail
// address. The own base's profile says whether acceptance is needed. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI::gdpr {

// Script table "gdpr".
enum AgreementType : int32_t {
    TERMS_OF_SERVICE = 0,
    PRIVACY_POLICY = 1,
    OPTING_OUT = 2,
    numAgreementTypes = 3,
};

constexpr int kNumLanguages = 18;

struct Agreement {
    int32_t type = numAgreementTypes;
    uint32_t id = 0;
    uint32_t showedTimestamp = 0;
    uint32_t effectiveTimestamp = 0;
    uint32_t acceptTimestamp = 0;  // 0 until the server took the acceptance
    std::string version;
    std::string playerUid;  // the account the agreement was received under
    bool playerSee = false;
    std::string names[kNumLanguages];
    std::string texts[kNumLanguages];
};

// The document files, by type; null outside 0..2.
const char* fileName(int32_t type);

// An agreements answer's body (a GdprList): the deadline and the list replaced, the files
// written. False, changing nothing, for a body that does not parse.
bool applyAgreementsAnswer(const void* body, uint32_t size);

// Replaces the list by the records of the three files; a missing or unreadable file is
// skipped.
void load();
// Writes each record to the file of its type.
void save();

// The own base arrived with its tutorial done: takes the e-mail, the need-accept flag and
// the deadline from the profile and asks for the agreements when they are missing or
// stale for this player. Nothing while the platform's consent says the privacy screen was
// shown by the platform (flag 3).
void requestAgreements(const game_logic::profile_data::ProfileData& profile);

// Reports the acceptance of every agreement. The records count as accepted (and the
// need-accept flag clears) only once the server took it. False when there is nothing to
// accept or a request of this module is in flight.
bool accept();
// The user action "agreements_view", while acceptance is needed and the own base runs.
void agreementsView();
// Sends a new address; true when the request was made. False for a null address, the
// stored one, or while an address is on its way.
bool setEmail(const char* email);

// Handler of event 80 for the module's requests (the game root registers it).
void onEvent(uint8_t id, void* data);

// The current server time; null takes the request client's.
void setServerClock(int64_t (*serverTime)());

// Forgets the list, the flags, the address and the requests in flight.
void reset();

// State read by the script globals.
const std::vector<Agreement>& getAgreements();
bool hasAgreements();  // some record and no agreements request in flight
bool needAccept();
uint32_t getFinishTimestamp();
bool isPlayerSeeSet();
void setPlayerSee();
bool needShowToPlayer();
const char* getEmail();
// The first record of the type, or null; a type out of range raises the assertion.
const Agreement* findAgreement(int32_t type);
// Marks the first unseen record of the type seen and saves.
void setAgreementSee(int32_t type);
// Acceptance is needed and there are agreements to accept.
bool needAcceptAgreements();
// The text of the first record of the type in the current language, else in the first
// one; null without such a record.
const char* agreementText(AgreementType type);
// True when the first record of the type was seen by the player.
bool isAgreementSeen(AgreementType type);
// The first record's acceptance time; 0 without records.
uint32_t getAcceptTimestamp();

// Requests in flight, for tests and tools.
bool isRequesting();
bool isAccepting();
bool isSendingEmail();

}  // namespace gameAPI::gdpr
