// Binding file of the privacy agreements. A type argument that is no number counts as 0
// (with the warning); one of 3 or more raises the assertion and answers nil, false or
// nothing.

#include "sources/gameAPI/protocol/privacy/script/gdpr_exports.h"

#include <cstdint>

#include "common/localization.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/privacy/gdpr.h"

namespace {

namespace gdpr = gameAPI::gdpr;
using gdpr::AgreementType;

constexpr lua::Constant kTypes[] = {
    {"TERMS_OF_SERVICE", gdpr::TERMS_OF_SERVICE},
    {"PRIVACY_POLICY", gdpr::PRIVACY_POLICY},
    {"OPTING_OUT", gdpr::OPTING_OUT},
};

void accept() { gdpr::accept(); }
bool hasAgreements() { return gdpr::hasAgreements(); }
bool needAcceptAgreements() { return gdpr::needAccept() && gdpr::hasAgreements(); }
bool needShowToPlayer() { return gdpr::needShowToPlayer(); }
uint32_t getFinishTimestamp() { return gdpr::getFinishTimestamp(); }

const char* getAgreementText(AgreementType type) {
    const gdpr::Agreement* a = gdpr::findAgreement(type);
    if (!a) return nullptr;
    const int language = localization::getCurrentLanguage();
    if (language >= 0 && language < gdpr::kNumLanguages && !a->texts[language].empty())
        return a->texts[language].c_str();
    return a->texts[0].c_str();
}

bool getAgreementSee(AgreementType type) {
    const gdpr::Agreement* a = gdpr::findAgreement(type);
    return a && a->playerSee;
}

uint32_t getAcceptTimestamp() {
    const auto& list = gdpr::getAgreements();
    return list.empty() ? 0 : list.front().acceptTimestamp;
}

void setAgreementSee(AgreementType type) { gdpr::setAgreementSee(type); }
void setPlayerSee() { gdpr::setPlayerSee(); }
void agreementsView() { gdpr::agreementsView(); }

const char* getEmail() {
    const char* email = gdpr::getEmail();
    return *email ? email : nullptr;
}

bool setEmail(const char* email) { return gdpr::setEmail(email); }

}  // namespace

void registerGdprExports() {
    lua::addConstants<"gdpr", kTypes>();
    lua::addFunction<"gdpr_accept", &accept>();
    lua::addFunction<"gdpr_hasAgreements", &hasAgreements>();
    lua::addFunction<"gdpr_needAcceptAgreements", &needAcceptAgreements>();
    lua::addFunction<"gdpr_needShowToPlayer", &needShowToPlayer>();
    lua::addFunction<"gdpr_getFinishTimestamp", &getFinishTimestamp>();
    lua::addFunction<"gdpr_getAgreementText", &getAgreementText>();
    lua::addFunction<"gdpr_getAgreementSee", &getAgreementSee>();
    lua::addFunction<"gdpr_getAcceptTimestamp", &getAcceptTimestamp>();
    lua::addFunction<"gdpr_setAgreementSee", &setAgreementSee>();
    lua::addFunction<"gdpr_setPlayerSee", &setPlayerSee>();
    lua::addFunction<"gdpr_agreementsView", &agreementsView>();
    lua::addFunction<"gdpr_getEmail", &getEmail>();
    lua::addFunction<"gdpr_setEmail", &setEmail>();
}
