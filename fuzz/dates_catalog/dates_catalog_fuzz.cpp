// Outside bytes as the dates catalogue: the first byte picks what they are (even: the
// catalogue JSON document, odd: the server's base64 content answer), the rest is its
// body. Whatever the bytes, every girl kept has a non-empty name that stays inside its
// folder, no two names match without regard to case, and every file name made from an
// address stays inside the girl's folder. A broken rule traps.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/file/file.h"
#include "fuzz/support/quiet_protobuf.h"
#include "sources/gameAPI/dates/dates_cms.h"

namespace {

namespace cms = gameAPI::dates::cms;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "dates catalogue invariant broken at line %d\n", line);
    __builtin_trap();
}

std::string lower(const char* s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void checkAddress(const cms::AssetUrl& asset) {
    for (bool strip : {false, true}) {
        const cms::Text name = cms::getFileName(asset.url.c_str(), strip);
        expect(name.empty() || file::isConfinedName(name.c_str()));
    }
}

void check(const std::vector<cms::Girl>& girls) {
    std::vector<std::string> seen;
    for (const cms::Girl& g : girls) {
        expect(!g.name.empty() && file::isConfinedName(g.name.c_str()));
        const std::string key = lower(g.name.c_str());
        for (const std::string& other : seen) expect(other != key);
        seen.push_back(key);
        checkAddress(g.avatar);
        (void)cms::commanderKey(g.commander_type);
        for (const cms::Scene& s : g.scenes) {
            checkAddress(s.dialog);
            checkAddress(s.dialog_audio);
            for (const auto* list : {&s.images, &s.finish_images})
                for (const cms::Image& i : *list) {
                    checkAddress(i.image);
                    checkAddress(i.preview_locked);
                    checkAddress(i.preview_unlocked);
                }
            for (const cms::Video& v : s.videos) {
                checkAddress(v.video);
                for (const cms::VideoOption& o : v.options) (void)cms::getVideoOptionText(o);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<cms::Girl> girls;
    const bool parsed = data[0] % 2 == 0 ? cms::parseCatalog(body.c_str(), girls) : cms::parseContent(body, girls);
    expect(parsed || girls.empty());
    check(girls);
    return 0;
}
