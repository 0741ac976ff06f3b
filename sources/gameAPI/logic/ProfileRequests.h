#pragma once
// What the model asks of the profile and the network above it: the attack's start and
// finish requests, the player's rename, the own player's chat presence, and the player's
// state the profile keeps. The root
// installs the profile's side once; the null side sends nothing and answers "no", so the
// model runs headless in tests, benchmarks and tools.

#include <cstdint>

namespace gameAPI {

class BaseContext;

class ProfileRequests {
public:
    virtual ~ProfileRequests() = default;
    // The attack's start ("/enter") and finish ("/finish") requests; false when not sent.
    virtual bool requestAttackStart(int32_t starPortBuildId) = 0;
    virtual bool requestAttackFinish(bool suka, const char* stats, const char* savedUnits, const char* endReason,
                                     int32_t battleTime) = 0;
    // A corporation-war or massacre attack (its preview does not end by itself).
    virtual bool isWarOrMassacreAttack() = 0;
    // The rename request (name, set-to-zero flag); false when it was not sent.
    virtual bool requestPlayerName(const char* name, bool setToZero) = 0;
    // The own player's chat presence.
    virtual void setChatNickname(const char* name) = 0;
    virtual void setChatStatus(const char* key, const char* value) = 0;
    // The own player chose a country: the chat comes back under it.
    virtual void countryChanged() = 0;
    // The payer flag, the ads segment (-1 for none) and the current base (or null).
    virtual bool isPayer() = 0;
    virtual int32_t adsSegment() = 0;
    virtual BaseContext* currentBase() = 0;
};

// Open for stand-ins that answer only some of the calls.
class NullProfileRequests : public ProfileRequests {
public:
    bool requestAttackStart(int32_t) override { return false; }
    bool requestAttackFinish(bool, const char*, const char*, const char*, int32_t) override { return false; }
    bool isWarOrMassacreAttack() override { return false; }
    bool requestPlayerName(const char*, bool) override { return false; }
    void setChatNickname(const char*) override {}
    void setChatStatus(const char*, const char*) override {}
    void countryChanged() override {}
    bool isPayer() override { return false; }
    int32_t adsSegment() override { return -1; }
    BaseContext* currentBase() override { return nullptr; }
};

// Null puts the null side back.
void setProfileRequests(ProfileRequests* requests);
ProfileRequests& profileRequests();

}  // namespace gameAPI
