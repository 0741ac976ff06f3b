#pragma once
// Script exports of advertising consent: the group "ConsentFlag", "platform_consentHasFlag"
// and "consent_showPreferences", answered by the platform's hooks (false without them).

// Adds the constants and the functions to the registration lists.
void registerConsentExports();
