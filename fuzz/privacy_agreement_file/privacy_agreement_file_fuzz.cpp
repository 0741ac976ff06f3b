// Outside bytes as a stored privacy agreement file ("terms_of_service"), read the way the
// game's start reads it. Whatever the bytes, a record that was kept has a type that names
// a file, and writing it and reading it back gives the same record.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/file/durable_writes.h"
#include "core/file/file.h"
#include "fuzz/support/quiet.h"
#include "sources/gameAPI/protocol/privacy/gdpr.h"

namespace gdpr = gameAPI::gdpr;

namespace {

bool same(const gdpr::Agreement& a, const gdpr::Agreement& b) {
    if (a.type != b.type || a.id != b.id || a.showedTimestamp != b.showedTimestamp ||
        a.effectiveTimestamp != b.effectiveTimestamp || a.acceptTimestamp != b.acceptTimestamp ||
        a.version != b.version || a.playerUid != b.playerUid || a.playerSee != b.playerSee)
        return false;
    for (int i = 0; i < gdpr::kNumLanguages; ++i)
        if (a.names[i] != b.names[i] || a.texts[i] != b.texts[i]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    std::filesystem::create_directories("privacy_file_docs");
    file::Roots roots;
    roots.documents = "privacy_file_docs";
    file::init(roots);
    file::setDurableWrites(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int32_t type = 0; type < gdpr::numAgreementTypes; ++type)
        file::remove(file::stDocuments, gdpr::fileName(type));
    if (!file::writeData(file::stDocuments, "terms_of_service", data, static_cast<uint32_t>(size), true, false))
        return 0;
    gdpr::load();
    const auto loaded = gdpr::getAgreements();
    if (loaded.size() > 1) __builtin_trap();
    for (const gdpr::Agreement& a : loaded)
        if (!gdpr::fileName(a.type)) __builtin_trap();
    if (loaded.empty()) return 0;
    file::remove(file::stDocuments, "terms_of_service");
    gdpr::save();
    gdpr::load();
    if (gdpr::getAgreements().size() != 1 || !same(loaded[0], gdpr::getAgreements()[0])) __builtin_trap();
    gdpr::reset();
    return 0;
}
