// Answer bytes from the game server, as the request client reads them: envelope parse,
// status, error record, property-list body. Whatever the bytes, the answer is finished
// one way or the other, and its body and texts lie within what arrived.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/plist/plist.h"
#include "fuzz/support/quiet_protobuf.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/GSProtocol/private/GSProtocolInternal.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // First byte picks the HTTP status the bytes came with.
    static const int kStatuses[] = {200, 500, 503, 404};
    const int httpCode = kStatuses[data[0] % 4];
    const uint8_t* raw = size > 1 ? data + 1 : nullptr;
    const uint32_t rawSize = static_cast<uint32_t>(size - 1);
    GSResponseInfo info;
    info.url = "https://fuzz/proto_gs_api/x";
    GSProtocol::detail::AnswerFacts facts;
    GSProtocol::detail::readAnswer(httpCode, raw, rawSize, info, facts);
    if (info.status != sCompleted && info.status != sFailed) __builtin_trap();
    // A body is the bytes themselves or a field inside them: never longer.
    if (info.dataSize > rawSize || (info.dataSize && !info.data)) __builtin_trap();
    if (info.data == raw && raw && info.dataSize != rawSize) __builtin_trap();
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < info.dataSize; ++i) sum = sum + info.data[i];
    if (!info.errorTitle || !info.errorMessage || strlen(info.errorTitle) > rawSize + 16 ||
        strlen(info.errorMessage) > rawSize + 32)
        __builtin_trap();
    // Only a completed answer carries a parsed body, and only from a property list.
    if (info.info && (info.status != sCompleted || !info.dataSize)) __builtin_trap();
    if (info.info) plist::Elem(info.info).get("id").getString("");
    GSProtocol::detail::releaseAnswer(info);
    return 0;
}
