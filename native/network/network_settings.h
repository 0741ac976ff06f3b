#pragma once
// Settings of the server connection, read in one place. Every value has the
// shipped default; the environment may override them at start-up (tests point the
// client at a local server and trust its CA this way). The signing key is never logged.
//
//   KORVESSA_GS_URL            game-server base URL
//   KORVESSA_CA_FILE           CA bundle that verifies every TLS peer (empty: system bundle)
//   KORVESSA_GS_SIGNING_KEY    16-character request signing constant shared with the server
//   KORVESSA_DEFINITIONS_URL   base URL of the definitions service

#include "core/containers/simple_string.h"

namespace network_settings {

struct Settings {
    simple_string<512> serverUrl;
    simple_string<512> caFile;
    simple_string<17> signingKey;
    simple_string<512> definitionsUrl;
};

// The application's start-up record: who this device is. Filled by the application
// (or a test) before the request client starts.
struct ClientIdentity {
    simple_string<64> deviceId;
    simple_string<64> advertisingId;
    simple_string<64> deviceText;
    simple_string<64> deviceUid;
};

// Defaults, then the environment's overrides.
void load();
const Settings& get();
void set(const Settings& s);
const Settings& defaults();

const ClientIdentity& identity();
void setIdentity(const ClientIdentity& id);

// The developer launch parameter "host": taken only when it begins with "http";
// from then on the definitions service cannot move the server.
bool applyHostLaunchParam(const char* host);
bool isServerUrlFromLaunchParam();
// The developer center chose the server: the definitions service cannot move it either.
void setServerUrlFixed();
void resetLaunchParam();

}  // namespace network_settings
