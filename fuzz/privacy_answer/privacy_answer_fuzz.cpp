// Outside bytes as the server's privacy agreements answer, applied as the answer is: the
// list replaced and written to the agreement files. Whatever the bytes, every record has
// a type that names a file, and the files give back as many records of each type as the
// answer kept last of that type.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/file/file.h"
#include "fuzz/support/quiet_protobuf.h"
#include "sources/gameAPI/protocol/privacy/gdpr.h"

namespace gdpr = gameAPI::gdpr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    std::filesystem::create_directories("privacy_answer_docs");
    file::Roots roots;
    roots.documents = "privacy_answer_docs";
    file::init(roots);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int32_t type = 0; type < gdpr::numAgreementTypes; ++type)
        file::remove(file::stDocuments, gdpr::fileName(type));
    gdpr::reset();
    if (!gdpr::applyAgreementsAnswer(data, static_cast<uint32_t>(size))) {
        if (!gdpr::getAgreements().empty()) __builtin_trap();
        return 0;
    }
    bool typeSeen[gdpr::numAgreementTypes] = {};
    for (const gdpr::Agreement& a : gdpr::getAgreements()) {
        if (!gdpr::fileName(a.type)) __builtin_trap();
        typeSeen[a.type] = true;
    }
    int distinct = 0;
    for (bool seen : typeSeen) distinct += seen ? 1 : 0;
    gdpr::load();
    if (static_cast<int>(gdpr::getAgreements().size()) != distinct) __builtin_trap();
    gdpr::reset();
    return 0;
}
