// Outside bytes as the files the client reads back from its own folders, through their
// readers. The first byte picks the file: 0 the local profile ("profile.plist"), 1 the
// watched-video record ("video_ads"), 2 the map description ("configs/map.plist") and
// 3 the clouds' configuration ("configs/idle.plist"), both set up as the battle map's
// scenery and drifting for a minute, 4 a cached configuration document (the second byte
// picks which), 5 the news' "news/last.info", 6 a font file that then lays out a text.
// Whatever the bytes: the local profile is a dictionary that the text form keeps once
// written, the watched video's id is one the record held, the scenery goes with its map, a
// damaged cached document never leaves its shipped copy unused,
// the news' time reads back as written, and a text laid out in the font fits its picture.
// A broken rule traps.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "common/config.h"
#include "common/localization.h"
#include "core/Vary.h"
#include "core/file/durable_writes.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "fuzz/support/memory_texture.h"
#include "fuzz/support/own_profile.h"
#include "fuzz/support/star_base_world.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "graphics/text/quv_freetype.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/video_ads/VideoAds.h"
#include "sources/gameAPI/protocol/news/news.h"
#include "sources/gameplay/game/profile_documents.h"
#include "sources/gameplay/game/scenery.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/perf_manager/perf_manager.h"

namespace {

constexpr const char* kData = "data";
// The clouds' pictures, kept for the whole run (a plain array is never destroyed).
Material* gClouds[4] = {};

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "local file rule broken at line %d\n", line);
    __builtin_trap();
}

void write(int storage, const char* path, const uint8_t* data, size_t size) {
    expect(file::writeData(storage, path, data, static_cast<uint32_t>(size), true, false));
}

std::unique_ptr<plist::Element> load(const uint8_t* data, size_t size) {
    return std::unique_ptr<plist::Element>(
        plist::load(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), nullptr));
}

// The document in the text form, for comparing two documents.
std::string text(const plist::Element* root) {
    uint32_t size = 0;
    char* bytes = root ? plist::save(root, true, &size) : nullptr;
    std::string out(bytes ? bytes : "", bytes ? size : 0);
    std::free(bytes);
    return out;
}

std::string fileText(int storage, const char* path) {
    uint32_t size = 0;
    char* bytes = file::readData(storage, path, &size);
    std::unique_ptr<plist::Element> root(bytes ? plist::load(bytes, size, nullptr) : nullptr);
    std::free(bytes);
    return text(root.get());
}

void localProfile(const uint8_t* data, size_t size) {
    write(file::stDocuments, "profile.plist", data, size);
    game::loadLocalProfile();
    game::applyProfileLanguage();
    const plist::Element* local = game::getLocalProfile();
    expect(local && local->getType() == plist::tDict);
    const auto read = load(data, size);
    if (read && read->getType() == plist::tDict) expect(text(local) == text(read.get()));
    // The text form keeps what the game itself can hold: once written and read, the profile
    // is written and read again unchanged (a damaged file's NUL inside a text, or an empty
    // or repeated key, may be dropped the first time).
    game::submitProfile();
    game::loadLocalProfile();
    const std::string once = text(game::getLocalProfile());
    game::submitProfile();
    game::loadLocalProfile();
    expect(text(game::getLocalProfile()) == once);
}

void watchedVideo(const uint8_t* data, size_t size) {
    // A record the game wrote, then damaged on the disk.
    gameAPI::VideoAds::show("shown");
    write(file::stDocuments, gameAPI::VideoAds::kRecordFile, data, size);
    const simple_string<256> id = gameAPI::VideoAds::getPendingVideoId();
    if (!id.empty()) {
        const auto record = load(data, size);
        const std::string held = plist::Elem(record.get()).get("video_id").getString("");
        expect(held.compare(0, id.length(), id.c_str()) == 0);
    }
    expect(gameAPI::VideoAds::removeRecord());
}

void scenery() {
    const int sprites = Sprite::getNumSprites();
    map::loadFromPlist();
    map::createScenery(gameAPI::gStarBase);
    // A minute of drifting, in the frames the game runs; every sprite's place is read.
    for (int i = 0; i < 120; ++i) {
        gDefaultManager->update(0.5f);
        volatile float sum = 0.f;
        for (Sprite* s = Sprite::getRoot(); s; s = s->getNext()) sum = sum + s->getPosition()[0] + s->getPosition()[1];
    }
    map::unload();
    idle::shutdown();
    // The scenery goes with its map.
    expect(Sprite::getNumSprites() == sprites);
}

void cachedConfig(uint8_t which, const uint8_t* data, size_t size) {
    const uint32_t index = which % config::kNumConfigs;
    const config::ConfigDesc* desc = config::getDesc(index);
    const std::string cached = std::string(desc->name) + ".plist";
    const std::string shipped = std::string(desc->folder) + "/" + desc->name + ".plist";
    write(file::stCache, cached.c_str(), data, size);
    config::shutdown();
    config::init();
    const auto read = size ? load(data, size) : nullptr;
    const std::string live = text(config::get(index).element());
    // The cached copy when it reads, else the shipped one.
    expect(live == (read ? text(read.get()) : fileText(file::stData, shipped.c_str())));
    file::remove(file::stCache, cached.c_str());
}

void newsInfo(const uint8_t* data, size_t size) {
    write(file::stDocuments, "news/last.info", data, size);
    gameAPI::news::loadCache();
    gameAPI::news::saveLastInfo();
    const auto read = load(data, size);
    const int expected = plist::Elem(read.get()).get("mod_last_time").getInt(0);
    uint32_t length = 0;
    char* bytes = file::readData(file::stDocuments, "news/last.info", &length);
    std::unique_ptr<plist::Element> saved(bytes ? plist::load(bytes, length, nullptr) : nullptr);
    std::free(bytes);
    expect(saved && plist::Elem(saved.get()).get("mod_last_time").getInt(-1) == expected);
}

std::vector<uint8_t> gPixels(128 * 128 * 4);

void font(const uint8_t* data, size_t size) {
    write(file::stNone, "data/fonts/fuzz.ttf", data, size);
    quv_freetype::shutdown();
    expect(quv_freetype::init());
    if (!quv_freetype::loadFont("fuzz", "fonts/fuzz.ttf")) return;
    for (const char* sample : {"Ag 1", "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 ok"}) {
        quv_freetype::TextParams p;
        p.text = sample;
        p.fontName = "fuzz";
        p.fontSize = 14;
        p.width = 120;
        p.maxLines = 2;
        quv_freetype::RenderResult r;
        if (!quv_freetype::renderText(p, gPixels.data(), static_cast<uint32_t>(gPixels.size()), &r)) continue;
        expect(r.pixels && r.bufferWidth > 0 && r.bufferHeight > 0 && r.fitWidth <= r.bufferWidth &&
               r.fitHeight <= r.bufferHeight && uint64_t(r.bufferWidth) * r.bufferHeight * 4 <= r.byteSize);
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < r.byteSize; ++i) sum = sum + r.pixels[i];
        if (r.pixels != gPixels.data()) std::free(r.pixels);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::remove_all(kData, ignored);
    fs::create_directories(std::string(kData) + "/fonts");
    fs::copy(std::string(KORVESSA_DATA_DIR) + "/configs", std::string(kData) + "/configs", fs::copy_options::recursive);
    for (const char* dir : {"docs/news", "cache"}) fs::create_directories(dir);
    file::Roots roots;
    roots.data = kData;
    roots.documents = "docs";
    roots.cache = "cache";
    file::init(roots);
    file::setDurableWrites(false);
    localization::init();
    config::init();
    fuzz::MemoryTexture::install();
    for (int i = 0; i < 4; ++i) {
        const std::string name = "cloud_" + std::to_string(i + 1);
        gClouds[i] =
            Material::create(Texture::create(tfRGBA8888, 8, 8, 0xffffffffu, (name + "_tex").c_str()), name.c_str());
    }
    Sprite::init();
    perf_manager::setMemLevelOverride(perf_manager::high);
    game::initProfiles();
    quv_freetype::init();
    // The last input's font goes with the glyph cache at the end, as in the game.
    std::atexit([] { quv_freetype::shutdown(); });

    game_logic::profile_data::ProfileData own = fuzz::ownProfile("fuzz-player");
    gameAPI::gStarBase = new gameAPI::StarBase(own);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 18)) return 0;
    const uint8_t* rest = data + 2;
    const size_t n = size - 2;
    switch (data[0] % 7) {
        case 0:
            localProfile(rest, n);
            break;
        case 1:
            watchedVideo(rest, n);
            break;
        case 2:
            write(file::stNone, "data/configs/map.plist", rest, n);
            scenery();
            std::filesystem::copy_file(std::string(KORVESSA_DATA_DIR) + "/configs/map.plist", "data/configs/map.plist",
                                       std::filesystem::copy_options::overwrite_existing);
            break;
        case 3:
            write(file::stNone, "data/configs/idle.plist", rest, n);
            scenery();
            std::filesystem::copy_file(std::string(KORVESSA_DATA_DIR) + "/configs/idle.plist",
                                       "data/configs/idle.plist", std::filesystem::copy_options::overwrite_existing);
            break;
        case 4:
            cachedConfig(data[1], rest, n);
            break;
        case 5:
            newsInfo(rest, n);
            break;
        default:
            font(rest, n);
            break;
    }
    return 0;
}
