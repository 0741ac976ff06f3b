// Binding file of advertising consent.

#include "common/script/consent_exports.h"

#include <cstdint>

#include "core/platform_callbacks.h"
#include "lua/luaBind.h"

namespace {

constexpr lua::Constant kFlags[] = {
    {"IsConsentRequired", 0}, {"HasAcceptedAdvertising", 1}, {"HasAcceptedPersonalizedAdvertising", 2},
    {"IsGDPRShown", 3},       {"CanShowConsentPreferences", 4},
};

bool hasFlag(int32_t flag) { return gPlatformCallbacks.consentHasFlag && gPlatformCallbacks.consentHasFlag(flag); }

bool showPreferences() {
    return gPlatformCallbacks.showConsentPreferences && gPlatformCallbacks.showConsentPreferences();
}

}  // namespace

void registerConsentExports() {
    lua::addConstants<"ConsentFlag", kFlags>();
    lua::addFunction<"platform_consentHasFlag", &hasFlag>();
    lua::addFunction<"consent_showPreferences", &showPreferences>();
}
