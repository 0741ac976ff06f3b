#include "network/network_settings.h"

#include <cstdlib>
#include <cstring>

#include "core/quv_log.h"

namespace network_settings {

namespace {

Settings makeDefaults() {
    Settings s;
    s.serverUrl = "https://gs.korvessa.net/";
    s.signingKey = "Q7vK2pLx9mRt4ZwB";
    s.definitionsUrl = "https://defs.korvessa.net/";
    return s;
}

Settings gSettings = makeDefaults();
ClientIdentity gIdentity;
bool gUrlFromLaunchParam = false;

template <unsigned N>
void applyEnv(simple_string<N>& value, const char* name) {
    const char* env = getenv(name);
    if (env && *env) value = env;
}

}  // namespace

void load() {
    gSettings = makeDefaults();
    applyEnv(gSettings.serverUrl, "KORVESSA_GS_URL");
    applyEnv(gSettings.caFile, "KORVESSA_CA_FILE");
    applyEnv(gSettings.signingKey, "KORVESSA_GS_SIGNING_KEY");
    applyEnv(gSettings.definitionsUrl, "KORVESSA_DEFINITIONS_URL");
}

const Settings& get() { return gSettings; }
void set(const Settings& s) { gSettings = s; }

const Settings& defaults() {
    static const Settings d = makeDefaults();
    return d;
}

const ClientIdentity& identity() { return gIdentity; }
void setIdentity(const ClientIdentity& id) { gIdentity = id; }

bool applyHostLaunchParam(const char* host) {
    if (!host || strncmp(host, "http", 4) != 0) return false;
    gSettings.serverUrl = host;
    gUrlFromLaunchParam = true;
    QUV_LOG_INFO("GSProtocol URL changed by url param to '%s'\n", gSettings.serverUrl.c_str());
    return true;
}

bool isServerUrlFromLaunchParam() { return gUrlFromLaunchParam; }
void setServerUrlFixed() { gUrlFromLaunchParam = true; }
void resetLaunchParam() { gUrlFromLaunchParam = false; }

}  // namespace network_settings
