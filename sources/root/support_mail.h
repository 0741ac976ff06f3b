#pragma once
// The support and report mails the scripts send through the platform's mail hook, with
// a notice that names the support address when no mail can be sent.

namespace root {

// The support address: a setting whose default the environment's KORVESSA_SUPPORT_EMAIL
// may replace.
const char* getSupportAddress();
void setSupportAddress(const char* address);

// Kind 1 "Didn't receive purchased item", 2 "Lost my account", 3 "Game bug", 4 "Other";
// any other kind adds nothing to the subject. `text` (may be null) opens the body.
void sendSupportEmail(int kind, const char* text);
void sendCorporationReportEmail(const char* uid, const char* name, const char* description);

}  // namespace root
