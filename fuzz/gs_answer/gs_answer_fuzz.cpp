// Answer bytes from the game server, as the request client reads them: envelope parse,
// status, error record, property-list body.
#include <cstddef>
#include <cstdint>

#include "core/plist/plist.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/GSProtocol/private/GSProtocolInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // First byte picks the HTTP status the bytes came with.
    static const int kStatuses[] = {200, 500, 503, 404};
    int httpCode = kStatuses[data[0] % 4];
    GSResponseInfo info;
    info.url = "https://fuzz/proto_gs_api/x";
    GSProtocol::detail::AnswerFacts facts;
    GSProtocol::detail::readAnswer(httpCode, size > 1 ? data + 1 : nullptr, static_cast<uint32_t>(size - 1), info,
                                   facts);
    if (info.info) plist::Elem(info.info).get("id").getString("");
    GSProtocol::detail::releaseAnswer(info);
    return 0;
}
