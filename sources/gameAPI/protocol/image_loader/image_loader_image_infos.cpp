#include <cstdio>
#include <cstring>

#include "common/localization.h"
#include "core/file/file.h"
#include "core/prerequisites.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "sources/gameAPI/protocol/image_loader/image_loader.h"
#include "special_offers.pb.h"
#include "tools/MD5.h"

namespace image_loader {

namespace {

bool gOptimisation = true;

// A part of a cache path that came from outside: no folder step in it.
bool isPlainName(const char* text) { return !strchr(text, '/') && !strchr(text, '\\'); }

}  // namespace

void setOptimisation(bool on) { gOptimisation = on; }
bool getOptimisation() { return gOptimisation; }

bool makeImageInfo(const char* url, int32_t lang, uint32_t width, uint32_t height, const char* format,
                   ImageInfos::ImageInfo& out) {
    out = ImageInfos::ImageInfo();
    out.url = url ? url : "";
    out.lang = lang;
    out.width = width;
    out.height = height;
    out.format = format ? format : "";
    const char* text = out.url.c_str();
    const char* dot = out.url.length() > 1 ? strrchr(text + 1, '.') : nullptr;
    if (!dot) {
        QUV_ASSERT_MSG(dot, "Url without extension!");
        return false;
    }
    // The extension and format become part of a file name under "ild/": a slash there would
    // name another folder.
    if (!isPlainName(dot) || !isPlainName(out.format.c_str())) {
        QUV_LOG_ERROR("Refused image url '%s' (format '%s'): its extension or format names a folder\n", text,
                      out.format.c_str());
        return false;
    }
    MD5Context ctx;
    md5Init(&ctx);
    md5Update(&ctx, text, out.url.length());
    uint8_t digest[16];
    md5Final(&ctx, digest);
    char hex[33];
    for (int i = 0; i < 16; ++i) snprintf(hex + i * 2, 3, "%02x", digest[i]);
    char path[600];
    snprintf(path, sizeof(path), "ild/%s%s", hex, dot);
    if (strlen(path) >= 256) {
        QUV_LOG_ERROR("Refused image url '%s': its extension is too long for a file name\n", text);
        return false;
    }
    out.filePath = path;
    if (strcmp(dot, ".zip") == 0) {
        QUV_ASSERT_MSG(width != 0, "width != 0");
        QUV_ASSERT_MSG(height != 0, "height != 0");
        out.zipped = true;
        snprintf(path, sizeof(path), "%s%s", out.filePath.c_str(), out.format.c_str());
        out.unpackedPath = path;
    }
    return file::isConfinedName(out.filePath.c_str()) &&
           (!out.zipped || file::isConfinedName(out.unpackedPath.c_str()));
}

bool ImageInfos::add(const char* url, int32_t lang, uint32_t width, uint32_t height, const char* format) {
    if (!url || !*url) {
        QUV_ASSERT_MSG(false, "Invalid url");
        return false;
    }
    auto info = std::make_shared<ImageInfo>();
    if (!makeImageInfo(url, lang, width, height, format, *info)) return false;
    if (lang == 0 || lang == localization::numLanguages) mInfos.insert(mInfos.begin(), std::move(info));
    else mInfos.push_back(std::move(info));
    return true;
}

ImageInfos makeImageInfos(const char* url) {
    ImageInfos infos;
    simple_string<512> cut(url ? url : "");
    infos.add(cut.c_str(), localization::getCurrentLanguage(), 0, 0, "");
    return infos;
}

void selectResourceUrl(const game_logic::special_offers::ResourceUrl& message, simple_string<512>& url,
                       simple_string<256>& format) {
    url.clear();
    format.clear();
    if (gOptimisation) {
        const char* device = TextureLoader::getDeviceTextureExtension();
        device = device ? device : "";
        const game_logic::special_offers::ResourceUrlWithFormat* entry = nullptr;
        if (strcmp(device, ".etc2") == 0 && message.has_etc2_url()) entry = &message.etc2_url();
        else if (strcmp(device, ".pvrtc") == 0 && message.has_pvrtc_url()) entry = &message.pvrtc_url();
        else if (strcmp(device, ".dds") == 0 && message.has_dds_url()) entry = &message.dds_url();
        if (entry) {
            url = entry->url().c_str();
            format = device;
            return;
        }
    }
    if (message.hd_urls_size() > 0) url = message.hd_urls(0).url().c_str();
}

namespace {

ImageInfos fromResourceUrl(const game_logic::special_offers::ResourceUrl& message, int32_t lang) {
    ImageInfos infos;
    simple_string<512> url;
    simple_string<256> format;
    selectResourceUrl(message, url, format);
    if (!url.empty())
        infos.add(url.c_str(), lang, static_cast<uint32_t>(message.width()), static_cast<uint32_t>(message.height()),
                  format.c_str());
    return infos;
}

}  // namespace

ImageInfos makeImageInfosFromResourceUrl(const game_logic::special_offers::ResourceUrl& message) {
    return fromResourceUrl(message, localization::getCurrentLanguage());
}

ImageInfos makeImageInfosFromLocalisedBackground(const game_logic::special_offers::LocalisedBackground& message) {
    return fromResourceUrl(message.url(), static_cast<int32_t>(message.language()) - 1);
}

}  // namespace image_loader
