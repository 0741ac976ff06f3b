// The small files the client keeps and the answer it asks for at start: the account file
// ("z"), the device-id file ("x"), the definitions service's answer and "profile.plist".
// The first byte picks the file; for the two sealed files its next bit says whether the
// rest is the file as stored or a payload sealed here (digest and scrambling) so that the
// reader gets past its check. Whatever the bytes, the identifiers read stay short strings.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "common/account.h"
#include "common/localization.h"
#include "core/file/durable_writes.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "fuzz/support/quiet_protobuf.h"
#include "platform/quv_platform.h"
#include "tools/tools.h"

namespace {

// Digest (32 hex digits and a NUL) in front of the payload, as both sealed files hold it.
std::string sealed(const uint8_t* payload, size_t size) {
    simple_string<33> digest;
    tools::md5Hex(payload, static_cast<int>(size), digest);
    std::string out(digest.c_str(), 32);
    out.push_back('\0');
    out.append(reinterpret_cast<const char*>(payload), size);
    return out;
}

void write(int storage, const char* name, const std::string& bytes) {
    file::writeData(storage, name, bytes.data(), static_cast<uint32_t>(bytes.size()), true, false);
}

void readAccountFile(const uint8_t* data, size_t size, bool seal) {
    std::string bytes = seal ? sealed(data, size) : std::string(reinterpret_cast<const char*>(data), size);
    if (seal) account::_scramble(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    write(file::stDocuments, account::_getFileName(), bytes);
    if (!account::_load()) return;
    // What a file gives can only come from it (text of a binary list may widen, UTF-16 to UTF-8).
    if (strlen(account::getId()) > 2 * size) __builtin_trap();
    for (int s = 0; s < account::numServices; ++s)
        if (strlen(account::getServiceUserName(s)) > 2 * size) __builtin_trap();
}

void readDeviceIdFile(const uint8_t* data, size_t size, bool seal) {
    std::string bytes = seal ? sealed(data, size) : std::string(reinterpret_cast<const char*>(data), size);
    if (seal) {
        const uint32_t key = quv_platform::getDeviceIdKey();
        const uint8_t k[4] = {uint8_t(key >> 24), uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(uint8_t(bytes[i]) ^ k[i % 4]);
    }
    write(file::stNone, "documents/x", bytes);
    const simple_string<64> id = quv_platform::obtainDeviceId();
    if (id.empty() || id.length() > 63) __builtin_trap();
}

void readDefinitionsAnswer(const uint8_t* data, size_t size) {
    account::_takeControlParams(data, static_cast<unsigned>(size));
    plist::Elem params = account::getControlParams();
    if (params && params.getType() != plist::tDict) __builtin_trap();
    params.get("account_id").getString("");
}

void readProfile(const uint8_t* data, size_t size) {
    std::unique_ptr<plist::Element> doc(
        plist::load(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), nullptr));
    plist::Elem root(doc.get());
    root.get("settings").get("sound").getBool(true);
    root.getByPath("settings.music").getFloat(1.f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    std::filesystem::create_directories("documents");
    file::Roots roots;
    roots.documents = "documents";
    file::init(roots);
    file::setDurableWrites(false);
    localization::init();
    account::init();
    account::_setAuthenticatedID("fuzz", false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    const bool seal = data[0] & 4;
    switch (data[0] & 3) {
        case 0: readAccountFile(rest, n, seal); break;
        case 1: readDeviceIdFile(rest, n, seal); break;
        case 2: readDefinitionsAnswer(rest, n); break;
        default: readProfile(rest, n); break;
    }
    // The account file's reader may leave the account without an id; the next definitions
    // answer then asks the game server, which is not here.
    if (!*account::getId()) account::_setAuthenticatedID("fuzz", false);
    return 0;
}
