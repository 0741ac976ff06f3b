// Outside bytes through the dates module's own readers, on a documents folder made afresh
// for each input: the first byte picks what the rest is,
//   0: the asset-state cache "dates_cache", read when the module starts and matched
//      against the catalogue;
//   1: the catalogue document, loaded and applied;
//   2: a downloaded dialogue, compiled and started;
//   3: the save state of the dialogue's story (a blob when it starts with "INKS", else its
//      JSON, wrapped for the story), stored in "dates_progress" and restored;
//   4: a download: the next byte picks the scene (its dialogue as JSON, as a zip, or a
//      picture) and the transfer's outcome, the rest is the bytes the server sends.
// Every case then opens a scene's dialogue and plays a few steps. Whatever the bytes: the
// fixed catalogue always loads, a download ends, and a scene counts as downloaded only
// when none of its files is missing. A broken rule traps.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/config.h"
#include "core/file/file.h"
#include "fuzz/support/ink_story.h"
#include "fuzz/support/quiet_protobuf.h"
#include "fuzz/support/scratch_files.h"
#include "ink/ink.h"
#include "sources/gameAPI/dates/dates_cms.h"
#include "sources/gameAPI/dates/dates_cms_private.h"
#include "sources/gameAPI/dates/dates_dialog.h"
#include "tools/encoding/base64.h"

namespace {

namespace cms = gameAPI::dates::cms;
namespace dialog = gameAPI::dates::dialog;
namespace fs = std::filesystem;

constexpr const char* kData = "dates_content_data";
constexpr const char* kDocuments = "dates_content_docs";

// Anna: scene 0 a JSON dialogue, scene 1 a zipped one, scene 2 a picture beside a
// dialogue of its own.
constexpr const char kCatalog[] =
    R"J({"girls":[{"name":"Anna","commander_type":3,"scenes":[)J"
    R"J({"dialog_url":{"url":"https://dates.test/dialog.json","size":0}},)J"
    R"J({"dialog_url":{"url":"https://dates.test/zipped.json.zip","size":0}},)J"
    R"J({"dialog_url":{"url":"https://dates.test/intro.json","size":0},)J"
    R"J("images":[{"image_url":{"url":"https://dates.test/picture.png","size":0}}]}]}]})J";

// The asset-state cache with one file of Anna's present.
std::string cache(const char* present) {
    return std::string(R"(<plist version="1.0"><dict><key>girls</key><dict><key>Anna</key><dict><key>)") + present +
           "</key><dict/></dict></dict></dict></plist>";
}

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "dates content rule broken at line %d\n", line);
    __builtin_trap();
}

void write(const std::string& name, const std::string& bytes) {
    const fs::path p = fs::path(kDocuments) / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string base64(const void* data, size_t size) {
    std::string text(base64_encoded_len(static_cast<uint32_t>(size)), '\0');
    base64_encode(static_cast<const uint8_t*>(data), static_cast<uint32_t>(size), text.data(),
                  static_cast<uint32_t>(text.size()));
    return text;
}

const ink::Story& story() {
    static const ink::Story s = [] {
        std::string compiled;
        if (!ink::compile(fuzz::kInkStory, compiled).ok()) __builtin_trap();
        return ink::Story::fromCompiled(std::move(compiled));
    }();
    return s;
}

// The progress file of no account with the first scene's record holding `snapshot`.
std::string progress(const ink::Snapshot& snapshot, int32_t knot) {
    const std::string text = snapshot.valid() ? base64(snapshot.data(), snapshot.size()) : "";
    return R"(<plist version="1.0"><dict><key>accounts</key><dict><key>no_account</key><dict><key>girls</key>)"
           R"(<dict><key>Anna</key><dict><key>0</key><dict><key>dialog</key><string>dialog.json</string>)"
           "<key>snapshot</key><string>" + text + "</string><key>knot</key><integer>" + std::to_string(knot) +
           "</integer></dict></dict></dict></dict></dict></dict></plist>";
}

// The transfer the download path starts; the target plays the server's side.
network_stream::DownloadCallbacks gTransfer;
network_stream::DownloadId gTransferId = 0;

network_stream::DownloadId startTransfer(const char*, network_stream::DownloadCallbacks callbacks) {
    gTransfer = std::move(callbacks);
    return ++gTransferId;
}

// The scene whose download ran.
int32_t download(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int32_t scene = data[0] % 3;
    const bool success = (data[0] & 4) == 0;
    ++data;
    --size;
    expect(cms::_addRequest(0, scene));
    // Each attempt gets the same bytes, in chunks of up to 1,000 as a transfer hands them
    // over; a failed file is tried three times.
    for (int attempt = 0; attempt < 4 && cms::_numDownloadRequests() > 0; ++attempt) {
        gTransfer = {};
        cms::_update(0.0f);
        expect(cms::_isDownloading() && gTransfer.onComplete);
        const network_stream::DownloadId id = cms::_downloadStream();
        bool stop = false;
        for (size_t at = 0; at < size && !stop; at += 1000)
            gTransfer.onChunk(id, data + at, static_cast<unsigned>(std::min<size_t>(1000, size - at)), &stop);
        if (!stop) gTransfer.onComplete(id, success, static_cast<int>(size));
        expect(!cms::_isDownloading());
    }
    expect(cms::_numDownloadRequests() == 0);
    const cms::DownloadState state = cms::getDownloadState(0, scene);
    expect(state == cms::dsDone || state == cms::dsFailed);
    expect((state == cms::dsDone) == cms::isSceneDownloaded(0, scene));
    return scene;
}

void playDialogue(int32_t scene) {
    if (!dialog::open(0, scene)) return;
    for (int step = 0; step < 2 && dialog::isOpened(); ++step) {
        for (int32_t i = 0; i <= dialog::getTextsCount(); ++i) (void)dialog::getText(i);
        const int32_t choices = dialog::getChoicesCount();
        if (choices == 0) break;
        dialog::choose(step % choices);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    fuzz::useScratchFiles(kData, kDocuments);
    config::init();
    cms::_setDisplayWidthQuery([] { return 1920; });
    cms::_setDownloadStarter(&startTransfer);
    (void)story();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 18)) return 0;
    const int kind = data[0] % 5;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Only these files are ever written (a walk of the whole folder would cost more than
    // the rest of the input); the girls' folder is always there at the start.
    for (const char* name : {"catalog.json", "dates_cache", "dates_progress", "dates/girls/Anna/dialog.json",
                             "dates/girls/Anna/intro.json", "dates/girls/Anna/zipped.json",
                             "dates/girls/Anna/zipped.json.zip", "dates/girls/Anna/picture.png"})
        fs::remove(fs::path(kDocuments) / name);
    fs::create_directories(fs::path(kDocuments) / "dates/girls");
    write("catalog.json", kind == 1 ? body : kCatalog);
    write("dates_cache", kind == 0 ? body : cache(kind == 4 ? "intro.json" : "dialog.json"));
    if (kind != 4) write("dates/girls/Anna/dialog.json", kind == 2 ? body : fuzz::kInkStory);
    if (kind == 3) {
        const bool blob = body.size() >= 4 && body.compare(0, 4, "INKS") == 0;
        const ink::Snapshot snapshot = blob ? ink::Snapshot::fromBytes(data + 1, size - 1)
                                            : ink::Snapshot::fromStateJson(story(), body);
        write("dates_progress", progress(snapshot, static_cast<int32_t>(size % 3 == 0 ? ink::hashName("hub") : size)));
    }
    cms::init();
    const bool loaded = cms::loadCatalog("catalog.json", file::stDocuments);
    expect(kind == 1 || loaded);
    playDialogue(kind == 4 ? download(data + 1, size - 1) : 0);
    dialog::close();
    cms::shutdown();
    dialog::_dropProgressFile();
    return 0;
}
