// Binding file of the privacy agreements.

#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/privacy/gdpr.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"

namespace {

namespace gdpr = gameAPI::gdpr;
using gdpr::AgreementType;

constexpr lua::Constant kTypes[] = {
    {"TERMS_OF_SERVICE", gdpr::TERMS_OF_SERVICE},
    {"PRIVACY_POLICY", gdpr::PRIVACY_POLICY},
    {"OPTING_OUT", gdpr::OPTING_OUT},
};

// No address reads as nil.
const char* getEmail() {
    const char* email = gdpr::getEmail();
    return *email ? email : nullptr;
}

}  // namespace

void registerGdprExports() {
    lua::addConstants<"gdpr", kTypes>();
    lua::addFunction<"gdpr_accept", lua::as<void(), &gdpr::accept>>();
    lua::addFunction<"gdpr_hasAgreements", &gdpr::hasAgreements>();
    lua::addFunction<"gdpr_needAcceptAgreements", &gdpr::needAcceptAgreements>();
    lua::addFunction<"gdpr_needShowToPlayer", &gdpr::needShowToPlayer>();
    lua::addFunction<"gdpr_getFinishTimestamp", &gdpr::getFinishTimestamp>();
    lua::addFunction<"gdpr_getAgreementText", &gdpr::agreementText>();
    lua::addFunction<"gdpr_getAgreementSee", &gdpr::isAgreementSeen>();
    lua::addFunction<"gdpr_getAcceptTimestamp", &gdpr::getAcceptTimestamp>();
    lua::addFunction<"gdpr_setAgreementSee", lua::as<void(AgreementType), &gdpr::setAgreementSee>>();
    lua::addFunction<"gdpr_setPlayerSee", &gdpr::setPlayerSee>();
    lua::addFunction<"gdpr_agreementsView", &gdpr::agreementsView>();
    lua::addFunction<"gdpr_getEmail", &getEmail>();
    lua::addFunction<"gdpr_setEmail", &gdpr::setEmail>();
}
