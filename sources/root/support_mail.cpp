#include "sources/root/support_mail.h"

#include <cstdlib>

#include "app/app.h"
#include "common/account.h"
#include "common/localization.h"
#include "core/containers/simple_string.h"
#include "core/platform_callbacks.h"
#include "core/version.h"
#include "sources/gameAPI/logic/StarBase.h"

namespace root {
namespace {

simple_string<256>& supportAddress() {
    static simple_string<256> address = [] {
        const char* env = getenv("KORVESSA_SUPPORT_EMAIL");
        return simple_string<256>(env && *env ? env : "support@korvessa.net");
    }();
    return address;
}

const char* mailText(const char* id) { return localization::getString(id, id); }

void platformParam(int number, simple_string<256>& out) {
    out.clear();
    char buf[256] = {};
    if (gPlatformCallbacks.getParam && gPlatformCallbacks.getParam(number, buf, sizeof(buf))) out = buf;
}

// Through the mail hook; without one, or when it fails, a notice with the address.
void send(const char* subject, const char* body) {
    if (gPlatformCallbacks.sendMail && gPlatformCallbacks.sendMail(getSupportAddress(), subject, body)) return;
    simple_string<512> notice(mailText("IDS_SUPPORT_NO_MAIL"));
    notice.replace("&email", getSupportAddress());
    if (gPlatformCallbacks.showAlert) gPlatformCallbacks.showAlert("", notice.c_str(), nullptr);
}

}  // namespace

const char* getSupportAddress() { return supportAddress().c_str(); }

void setSupportAddress(const char* address) { supportAddress() = address ? address : ""; }

void sendSupportEmail(int kind, const char* userText) {
    simple_string<256> param;
    simple_string<2048> info;
    platformParam(0, param);
    info.appendFormat("System info: %s, ", param.c_str());
    platformParam(1, param);
    info.appendFormat("%s", param.c_str());
    platformParam(2, param);
    info.appendFormat("(v%s)", param.c_str());
    info.appendFormat("(%s)", "win32");
    info.append("(rev.20746)");
    info.appendFormat("\n(%s)", app::getInitInfo().deviceId2);
    info.appendFormat("\n(%s)", account::getId() ? account::getId() : "");
    if (gameAPI::gStarBase) info.appendFormat("\n(%s)", gameAPI::gStarBase->getPlayerInfo().getName());

    simple_string<2048> body("\n\n\n\n");
    if (userText) {
        body.append(userText);
        body.append("\n\n");
    }
    body.append(mailText("IDS_SUPPORT_DESCRIPTION"));
    body.append("\n");
    body.append(mailText("IDS_SUPPORT_BODY"));
    body.append("\n");
    body.append(info.c_str());

    static const char* const kSuffixes[] = {nullptr, " - Didn't receive purchased item", " - Lost my account",
                                            " - Game bug", " - Other"};
    simple_string<128> subject("Support request (KRVS v&version)");
    if (kind >= 1 && kind <= 4) subject.append(kSuffixes[kind]);
    subject.replace("&version", KORVESSA_VERSION);
    send(subject.c_str(), body.c_str());
}

void sendCorporationReportEmail(const char* uid, const char* name, const char* description) {
    const simple_string<128> subject(mailText("IDS_REPORT_SUBJECT"));
    simple_string<1024> body("\n\n\n\n");
    body.append(mailText("IDS_REPORT_BODY"));
    body.append("\n");
    simple_string<1024> line(mailText("IDS_REPORT_UID"));
    line.replace("&uid", uid);
    body.append(line.c_str());
    body.append("\n");
    line = mailText("IDS_REPORT_NAME");
    line.replace("&name", name);
    body.append(line.c_str());
    body.append("\n");
    line = mailText("IDS_REPORT_DESC");
    line.replace("&desc", description);
    body.append(line.c_str());
    send(subject.c_str(), body.c_str());
}

}  // namespace root
