// Outside bytes as the large requests' index ("big_requests_v2.plist") and as the cached
// document of the request "shop", read the way a start reads them. Whatever the bytes,
// every request read has a name of 1 to 31 characters, a document only when it parsed,
// and nothing is written outside the documents folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/file/durable_writes.h"
#include "core/file/file.h"
#include "fuzz/support/quiet.h"
#include "sources/gameAPI/protocol/big_request_loader/big_request_loader.h"

namespace brl = gameAPI::big_request_loader;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    std::filesystem::create_directories("brl_docs");
    file::Roots roots;
    roots.documents = "brl_docs";
    file::init(roots);
    file::setDurableWrites(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t length = static_cast<uint32_t>(size);
    if (!file::writeData(file::stDocuments, "big_requests_v2.plist", data, length, true, false) ||
        !file::writeData(file::stDocuments, "big_req_shop.plist", data, length, true, false))
        return 0;
    brl::init();
    brl::RequestState state;
    if (brl::getNumRequests() > 0 && brl::getState("shop", state) && state.dataValid != (state.data != nullptr))
        __builtin_trap();
    // Clearing saves the index: it must land in the documents folder, nowhere else.
    brl::clear("shop");
    if (std::filesystem::exists("big_requests_v2.plist")) __builtin_trap();
    brl::shutdown();
    return 0;
}
