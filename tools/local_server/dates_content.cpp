#include "tools/local_server/dates_content.h"

#include <zip.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "proto_zr7/velloria.pb.h"
#include "tools/local_server/kept_base_file.h"

namespace local_server {

namespace {

constexpr const char* kStateHeader = "korvessa-dates-state 1 ";
constexpr const char* kGirl = "mira";

void putBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void putLittleEndian(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

void pngChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    putBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

proto_zr7::ResourceUrl* setUrl(proto_zr7::ResourceUrl* url, const test::VelloriaServer& dates, const std::string& name,
                               const std::string& bytes) {
    url->set_url(dates.url(name));
    url->set_size(static_cast<uint32_t>(bytes.size()));
    return url;
}

}  // namespace

std::string encodeDatesState(int version, const std::string& snapshot) {
    return kStateHeader + std::to_string(version) + "\n" + snapshot;
}

bool decodeDatesState(const std::string& bytes, int& version, std::string& snapshot, std::string& problem) {
    const size_t header = std::char_traits<char>::length(kStateHeader);
    const size_t lineEnd = bytes.find('\n');
    if (bytes.compare(0, header, kStateHeader) != 0 || lineEnd == std::string::npos) {
        problem = "no dates state header";
        return false;
    }
    const std::string number = bytes.substr(header, lineEnd - header);
    char* end = nullptr;
    const long value = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || value < 0 || value > INT32_MAX) {
        problem = "a bad version '" + number + "'";
        return false;
    }
    version = static_cast<int>(value);
    snapshot = bytes.substr(lineEnd + 1);
    return true;
}

std::string makePicture(int width, int height, uint32_t rgb) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter
        const bool band = y > height * 2 / 5 && y < height * 3 / 5;
        for (int x = 0; x < width; ++x)
            for (int shift : {16, 8, 0}) {
                const int c = (rgb >> shift) & 0xff;
                raw += static_cast<char>(band ? (c + 255) / 2 : c);
            }
    }
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                 raw.size()) != Z_OK)
        return {};
    packed.resize(packedSize);
    std::string header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    std::string out("\x89PNG\r\n\x1a\n", 8);
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", packed);
    pngChunk(out, "IEND", {});
    return out;
}

std::string makeTone(double seconds, double frequency) {
    constexpr uint32_t kRate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * kRate);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        // Faded in and out, so that the loop does not click.
        const double fade = std::min(1.0, std::min(i, samples - i) / (0.05 * kRate));
        const double v = 0.25 * fade * std::sin(2 * M_PI * frequency * i / kRate);
        putLittleEndian(data, static_cast<uint32_t>(static_cast<int16_t>(v * 32767)), 2);
    }
    std::string out = "RIFF";
    putLittleEndian(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);  // PCM
    putLittleEndian(out, 1, 2);  // mono
    putLittleEndian(out, kRate, 4);
    putLittleEndian(out, kRate * 2, 4);
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, 16, 2);
    out += "data";
    putLittleEndian(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

std::string zipOf(const std::string& name, const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!archive) return {};
    zip_t* z = zip_open_from_source(archive, ZIP_TRUNCATE, &error);
    if (!z) {
        zip_source_free(archive);
        return {};
    }
    zip_source_keep(archive);  // read back after zip_close
    zip_source_t* file = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    std::string out;
    const bool added = file && zip_file_add(z, name.c_str(), file, ZIP_FL_OVERWRITE) >= 0;
    if (!added && file) zip_source_free(file);
    if (zip_close(z) != 0) zip_discard(z);
    if (added && zip_source_open(archive) == 0) {
        char buffer[4096];
        zip_int64_t n = 0;
        while ((n = zip_source_read(archive, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
        zip_source_close(archive);
    }
    zip_source_free(archive);
    return out;
}

bool answerDates(test::VelloriaServer& dates, const std::string& storiesDir, const std::string& stateFile,
                 const std::function<void(const std::string&)>& report) {
    int version = 0;
    std::string snapshot;
    bool keep = !stateFile.empty();
    std::string bytes;
    if (keep && readWhole(stateFile, bytes)) {
        std::string problem;
        if (!decodeDatesState(bytes, version, snapshot, problem)) {
            version = 0;
            snapshot.clear();
            std::error_code failed;
            std::filesystem::rename(stateFile, stateFile + ".broken", failed);
            if (failed) {
                // Not written over: the player's progress may still be in it.
                report("the dates state '" + stateFile + "' is unreadable (" + problem + ") and cannot be moved (" +
                       failed.message() + "); the dates state is not kept");
                keep = false;
            } else {
                report("the dates state '" + stateFile + "' is unreadable (" + problem + "); set aside as '" +
                       stateFile + ".broken', the dates start afresh");
            }
        }
    }
    if (keep)
        dates.onSaveTaken([stateFile, report](int taken, const std::string& text) {
            std::string problem;
            if (!writeFileAtomically(stateFile, encodeDatesState(taken, text), problem))
                report("cannot keep the dates state: " + problem);
        });

    struct SceneFiles {
        const char* story;
        const char* picture;
        uint32_t colour;
    };
    const SceneFiles scenes[] = {{"scene_1", "gardens", 0x2E6B4F}, {"scene_2", "asteroid_belt", 0x4A3A7A}};
    const std::string music = zipOf("mira_theme.wav", makeTone(2.0, 392.0));
    proto_zr7::velloria::VelPlayerState content;
    proto_zr7::velloria::Girl* girl = content.add_girls();
    girl->set_name(kGirl);
    bool served = !music.empty();
    for (const SceneFiles& s : scenes) {
        std::string story;
        if (storiesDir.empty() || !readWhole(storiesDir + "/" + s.story + ".json", story)) {
            report("no compiled dates story '" + std::string(s.story) + ".json' in '" + storiesDir +
                   "': the dates catalogue is empty");
            served = false;
            break;
        }
        const std::string storyName = std::string(kGirl) + "_" + s.story + ".json";
        const std::string pictureName = std::string(kGirl) + "_" + s.picture + ".png";
        const std::string storyZip = zipOf(storyName, story);
        const std::string pictureZip = zipOf(pictureName, makePicture(320, 200, s.colour));
        if (storyZip.empty() || pictureZip.empty()) {
            served = false;
            break;
        }
        dates.addSceneFile(storyName + ".zip", storyZip);
        dates.addSceneFile(pictureName + ".zip", pictureZip);
        proto_zr7::velloria::Scene* scene = girl->add_scenes();
        setUrl(scene->mutable_dialog_url(), dates, storyName + ".zip", storyZip);
        setUrl(scene->mutable_dialog_audio()->mutable_audio_url(), dates, "mira_theme.wav.zip", music);
        setUrl(scene->add_images()->mutable_image_url(), dates, pictureName + ".zip", pictureZip);
    }
    if (!served) content.clear_girls();
    else dates.addSceneFile("mira_theme.wav.zip", music);
    dates.setState(version, snapshot, content.SerializeAsString());
    return served;
}

}  // namespace local_server
