#include "sources/analytics/game_analytics.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "analytics.pb.h"
#include "common/account.h"
#include "common/config.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/profile/profile.h"
#include "tools/tools.h"

namespace game_analytics {
namespace {

constexpr uint8_t kEvents[] = {EVENT_PURCHASE_FINISHED, EVENT_STAR_BASE_READY};
constexpr unsigned kLineCapacity = 1024;  // 1,023 characters and the terminator
constexpr int kAnalyticsEventKind = 4;
constexpr const char* kTypeNames[platform::numConversionDataTypes] = {"AFConversion", "AFAttribution", "AFOrganic",
                                                                      "AFAppsFlyerID"};
// The parameter each sendable record travels in.
constexpr const char* kDataKeys[platform::AFAppsFlyerID] = {"conversion_data", "attribution_data", "organic_data"};

struct ConversionRecord {
    std::string data;
    bool sent = false;
    bool sending = false;
};

Hooks gHooks;
GSQueue* gQueue = GS_QUEUE_INVALID;
std::string gLastException;
ConversionRecord gRecords[platform::numConversionDataTypes];
bool gFirstStarBase = false;
// Answers of requests made before the last shutdown find another generation and are
// ignored.
uint32_t gGeneration = 0;

bool handleErrors() {
    return config::getNum() > 0 && config::get(config::ctConfig).get("analytics").get("handle_errors").getBool(false);
}

void append(char* out, unsigned outSize, const char* format, const char* text) {
    const size_t used = strlen(out);
    if (used + 1 >= outSize) return;
    snprintf(out + used, outSize - used, format, text);
}

// The script file (and line) an error text names: between the first two double quotes,
// or before ".lua ]:" after the last "/"; empty when it names none.
std::string scriptLocation(const char* msg) {
    std::string file;
    const char* from = nullptr;
    const char* open = strchr(msg, '"');
    const char* close = open ? strchr(open + 1, '"') : nullptr;
    if (close) {
        file.assign(open + 1, close);
        if (file.find(".lua") == std::string::npos) file += ".lua";
        from = open;
    } else if (const char* tag = strstr(msg, ".lua ]:")) {
        const char* slash = tag;
        while (slash > msg && slash[-1] != '/') --slash;
        file.assign(slash, tag);
        file += ".lua";
        from = slash > msg ? slash - 1 : msg;
    }
    if (!from) return file;
    const char* first = strchr(from, ':');
    const char* second = first ? strchr(first + 1, ':') : nullptr;
    if (second && second > first + 1) {
        file += ':';
        file.append(first + 1, second);
    }
    return file;
}

void onConversionAnswer(uint32_t generation, platform::ConversionDataType type, const std::string& sentData,
                        const GSResponseInfo& info) {
    if (generation != gGeneration) return;
    ConversionRecord& record = gRecords[type];
    record.sending = false;
    if (record.data != sentData) {
        sendConversionData();  // newer data arrived meanwhile
        return;
    }
    if (info.status == sCompleted) {
        record.sent = true;
        return;
    }
    // Unsent: the next base or the next data tries again.
    QUV_LOG_WARNING("Conversion data '%s' was not taken (status %d, error %d)\n", kTypeNames[type], info.status,
                    info.errorCode);
}

}  // namespace

void setHooks(const Hooks& hooks) { gHooks = hooks; }

void init() {
    if (!gQueue) gQueue = GSProtocol::createQueue(16, 15, 1);
    gFirstStarBase = true;
    for (uint8_t id : kEvents) EventManager::instance()->registerCallback(id, &onEvent);
    if (gHooks.setConversionDataListener) gHooks.setConversionDataListener(&_onConversionDataReceived);
}

void shutdown() {
    if (gQueue) GSProtocol::removeQueue(gQueue);
    gQueue = GS_QUEUE_INVALID;
    for (uint8_t id : kEvents) EventManager::instance()->unregisterListener(id, nullptr, &onEvent);
    for (ConversionRecord& record : gRecords) record = ConversionRecord();
    gLastException.clear();
    ++gGeneration;
}

void buildExceptionLine(const char* category, const char* msg, bool fromLua, char* out, unsigned outSize) {
    if (!out || outSize == 0) return;
    snprintf(out, outSize, "%s", category ? category : "");
    if (!msg) return;
    if (fromLua) {
        const std::string location = scriptLocation(msg);
        if (!location.empty()) append(out, outSize, " [%s]", location.c_str());
    }
    char crc[16];
    snprintf(crc, sizeof(crc), "%u", tools::crc32(msg, static_cast<int>(strlen(msg))));
    append(out, outSize, " %s", crc);
}

void trackException(const char* category, const char* msg, bool fromLua) {
    if (!handleErrors()) return;
    const bool hasMsg = msg && *msg;
    const bool hasCategory = category && *category;
    if (!hasMsg) QUV_ASSERT_AT(__FILE__, __LINE__, "msg && *msg");
    if (!hasCategory) QUV_ASSERT_AT(__FILE__, __LINE__, "category && *category");
    if (!hasMsg || !hasCategory) return;

    if (gHooks.reportCrash) gHooks.reportCrash(msg);
    if (gLastException == msg) return;
    gLastException = msg;

    char line[kLineCapacity];
    buildExceptionLine(category, msg, fromLua, line, sizeof(line));
    quv_proto::analytics::ExceptionEvent event;
    event.set_category(line);
    quv_proto::analytics::EventKwarg* kwarg = event.add_kwargs();
    kwarg->set_key("msg");
    kwarg->set_string_value(msg);
    std::string bytes;
    if (!event.SerializeToString(&bytes)) return;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "proto_data", 10, bytes.data(), static_cast<unsigned>(bytes.size()));
    GSRequest* request = GSProtocol::makeRequestImpl(kTrackExceptionPath, params, gQueue);
    if (request == GS_HANDLE_INVALID) QUV_ASSERT_AT(__FILE__, __LINE__, "request != GS_HANDLE_INVALID");
}

void onEvent(uint8_t id, void*) {
    if (id != EVENT_STAR_BASE_READY) return;
    if (gFirstStarBase) {
        gFirstStarBase = false;
        if (gPlatformCallbacks.analyticsEvent) {
            if (account::isNewAccount()) gPlatformCallbacks.analyticsEvent(kAnalyticsEventKind, "registration", "");
            gPlatformCallbacks.analyticsEvent(kAnalyticsEventKind, "login", "");
        }
    }
    sendConversionData();
}

void _onConversionDataReceived(platform::ConversionDataType type, const char* data) {
    if (type < 0 || type >= platform::numConversionDataTypes) {
        _quv_log_assert(__FILE__, __LINE__, "!\"Invalid \" \"platform::ConversionDataType\" \" enum value!!!\"",
                        "value '%d'", static_cast<int>(type));
        return;
    }
    ConversionRecord& record = gRecords[type];
    if (data && record.data != data) {
        record.data = data;
        quv_log(elInfo, __FILE__, "game_analytics::_onConversionDataReceived", __LINE__,
                "Conversion data with type '%s' received! Data:\n%s", kTypeNames[type], data);
        record.sent = false;
    }
    sendConversionData();
}

void sendConversionData() {
    if (!gameAPI::profile::getOwnStarBase()) return;
    const std::string& attributionId = gRecords[platform::AFAppsFlyerID].data;
    if (attributionId.empty()) return;
    for (int type = 0; type < platform::AFAppsFlyerID; ++type) {
        ConversionRecord& record = gRecords[type];
        if (record.sent || record.sending || record.data.empty()) continue;
        gs_protocol::KeyValues params;
        gs_protocol::add(params, "appsflyer_id", attributionId.c_str());
        gs_protocol::add(params, kDataKeys[type], record.data.c_str());
        const auto kind = static_cast<platform::ConversionDataType>(type);
        GSRequest* request = GSProtocol::makeRequestImpl(
            kConversionDataPath, params, GSProtocol::getDefaultQueue(),
            [generation = gGeneration, kind, sent = record.data](const GSResponseInfo& info) {
                onConversionAnswer(generation, kind, sent, info);
            });
        record.sending = request != GS_HANDLE_INVALID;
    }
}

bool isConversionDataSent(platform::ConversionDataType type) {
    return type >= 0 && type < platform::numConversionDataTypes && gRecords[type].sent;
}

bool isConversionDataSending(platform::ConversionDataType type) {
    return type >= 0 && type < platform::numConversionDataTypes && gRecords[type].sending;
}

const char* getConversionData(platform::ConversionDataType type) {
    return type >= 0 && type < platform::numConversionDataTypes ? gRecords[type].data.c_str() : "";
}

}  // namespace game_analytics
