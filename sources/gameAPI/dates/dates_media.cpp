// The dates pictures as materials that cover exactly the picture, kept in small caches
// until the scripts release them, and the dialogue music, which pauses the game's music
// while it plays.

#include <map>
#include <string>

#include "core/file/file.h"
#include "core/quv_log.h"
#include "graphics/Material.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/render/Texture.h"
#include "media/music/music.h"
#include "media/sound/SoundLoaders/SoundLoader.h"
#include "media/sound/SoundManager.h"
#include "sources/gameAPI/dates/dates_cms.h"
#include "sources/gameAPI/dates/dates_dialog.h"

namespace gameAPI::dates::dialog {

namespace {

struct Picture {
    Material* material = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

Material* gPhoto = nullptr;
std::map<std::string, Picture> gAvatars;  // by girl name
std::map<std::string, Picture> gImages;   // by path
SoundSource* gMusic = nullptr;
std::string gMusicPath;
simple_string<64> gMusicName;
float gVolumeFactor = 1.0f;
bool gPausedGameMusic = false;

void release(Material*& m) {
    if (m) m->release();
    m = nullptr;
}

void releaseAll(std::map<std::string, Picture>& cache) {
    for (auto& [key, picture] : cache) release(picture.material);
    cache.clear();
}

const Picture* cached(const std::map<std::string, Picture>& cache, const std::string& key) {
    const auto it = cache.find(key);
    return it == cache.end() ? nullptr : &it->second;
}

const char* avatarKey(int32_t girl) {
    const cms::Girl* g = cms::getGirl(girl);
    return g ? g->name.c_str() : nullptr;
}

}  // namespace

Material* _createMaterial(const char* path, int32_t* width, int32_t* height) {
    // Paths may come from a script: they stay inside the storage.
    if (!path || !*path || !file::isConfinedName(path)) return nullptr;
    TextureLoader* loader = TextureLoader::load(path, cms::getStorage());
    if (!loader) return nullptr;
    if (loader->status == TextureLoader::lsFileNotFound) {
        loader->release();
        return nullptr;
    }
    if (loader->status != TextureLoader::lsOK) {
        QUV_LOG_ERROR("Fail to load image '%s': %s\n", path, TextureLoader::getStatusText(loader->status));
        loader->release();
        return nullptr;
    }
    const uint32_t pictureWidth = loader->width;
    const uint32_t pictureHeight = loader->height;
    Texture* texture = Texture::createFromImage(loader, nullptr);
    loader->release();
    Material* material = nullptr;
    if (texture && texture->getStatus() == Texture::tsOK && texture->getWidth() && texture->getHeight()) {
        material = Material::create(texture, nullptr);
        if (material) {
            // The picture may lie in a larger texture: the material covers the picture only.
            material->setTexCoordX2(static_cast<float>(pictureWidth) / static_cast<float>(texture->getWidth()));
            material->setTexCoordY2(static_cast<float>(pictureHeight) / static_cast<float>(texture->getHeight()));
            if (width) *width = static_cast<int32_t>(pictureWidth);
            if (height) *height = static_cast<int32_t>(pictureHeight);
        }
    }
    if (texture) texture->release();
    return material;
}

Material* getPhotoMaterial(int32_t girl, int32_t scene) {
    releasePhoto();
    const cms::Text path = cms::getFinishImagePath(girl, scene, 0);
    if (!path.empty()) gPhoto = _createMaterial(path.c_str(), nullptr, nullptr);
    return gPhoto;
}

void releasePhoto() { release(gPhoto); }

Material* getAvatarMaterial(int32_t girl) {
    const char* key = avatarKey(girl);
    if (!key) return nullptr;
    if (const Picture* p = cached(gAvatars, key)) return p->material;
    // An avatar still to download is not remembered as missing.
    const std::vector<cms::AssetFile>* missing = cms::getMissingAssets(girl, -1);
    if (!missing || !missing->empty()) return nullptr;
    Picture picture;
    const cms::Text path = cms::getAvatarPath(girl);
    if (!path.empty()) picture.material = _createMaterial(path.c_str(), &picture.width, &picture.height);
    gAvatars[key] = picture;
    return picture.material;
}

int32_t getAvatarWidth(int32_t girl) {
    const char* key = avatarKey(girl);
    const Picture* p = key ? cached(gAvatars, key) : nullptr;
    return p ? p->width : 0;
}

int32_t getAvatarHeight(int32_t girl) {
    const char* key = avatarKey(girl);
    const Picture* p = key ? cached(gAvatars, key) : nullptr;
    return p ? p->height : 0;
}

void releaseAvatars() { releaseAll(gAvatars); }

Material* getImageMaterial(const char* path) {
    if (!path || !*path) return nullptr;
    if (const Picture* p = cached(gImages, path)) return p->material;
    Picture picture;
    picture.material = _createMaterial(path, &picture.width, &picture.height);
    gImages[path] = picture;
    return picture.material;
}

int32_t getImageWidth(const char* path) {
    const Picture* p = path && *path ? cached(gImages, path) : nullptr;
    return p ? p->width : 0;
}

int32_t getImageHeight(const char* path) {
    const Picture* p = path && *path ? cached(gImages, path) : nullptr;
    return p ? p->height : 0;
}

void releaseImage(const char* path) {
    if (!path) return;
    const auto it = gImages.find(path);
    if (it == gImages.end()) return;
    release(it->second.material);
    gImages.erase(it);
}

void releaseImages() { releaseAll(gImages); }

bool playMusic(int32_t girl, int32_t scene, float volume) {
    if (!gPausedGameMusic && !music::isPaused()) {
        music::setPaused(true);
        gPausedGameMusic = true;
    }
    std::string path;
    const cms::Scene* s = volume >= 0.0f ? cms::getScene(girl, scene) : nullptr;
    if (s && !s->dialog_audio.url.empty()) path = cms::getAssetPath(girl, s->dialog_audio.url.c_str(), true).c_str();
    if (gMusic && gMusicPath == path) {
        setMusicVolume(volume);
        return true;
    }
    stopMusic();
    if (path.empty()) return false;
    SoundManager* sounds = SoundManager::instance();
    const int storage = cms::getStorage();
    if (!sounds || !sounds->isValid() || !file::exists(storage, path.c_str())) return false;
    SoundLoader* loader = SoundLoader::load(path.c_str(), storage, true);
    if (!loader) {
        QUV_LOG_ERROR("Fail to load dialog music '%s': %s\n", path.c_str(), "null");
        return false;
    }
    if (loader->getError() != SoundLoader::eNoError) {
        QUV_LOG_ERROR("Fail to load dialog music '%s': %s\n", path.c_str(), SoundLoader::errorText(loader->getError()));
        loader->release();
        return false;
    }
    simple_string<64> name;
    name.format("%s%d", "_dates_music_", nextAutoNameCounter());
    const bool buffered = sounds->createBuffer(name.c_str(), loader, false);
    loader->release();
    SoundSource* source = buffered ? sounds->createSource(name.c_str(), false, false) : nullptr;
    if (!source) {
        sounds->collectUnusedBuffers(false);
        QUV_LOG_ERROR("Fail to play dialog music '%s'\n", path.c_str());
        return false;
    }
    gMusic = source;
    gMusicPath = path;
    gMusicName = name;
    gMusic->setLooping(true);
    setMusicVolume(volume);
    gMusic->setState(SoundSource::sPlaying);
    return true;
}

void setMusicVolume(float factor) {
    gVolumeFactor = factor;
    if (gMusic) gMusic->setGain(music::getVolume() * gVolumeFactor);
}

void stopMusic() {
    if (!gMusic) return;
    gMusic->setState(SoundSource::sStopped);
    gMusic->release();
    gMusic = nullptr;
    gMusicPath.clear();
    gMusicName.clear();
    // The buffer made for this music goes with it.
    if (SoundManager* sounds = SoundManager::instance()) sounds->collectUnusedBuffers(false);
}

void endMusic() {
    stopMusic();
    if (!gPausedGameMusic) return;
    music::setPaused(false);
    gPausedGameMusic = false;
}

bool isMusicPlaying() { return gMusic && gMusic->getState() == SoundSource::sPlaying; }

const char* _getMusicName() { return gMusicName.c_str(); }

}  // namespace gameAPI::dates::dialog
