#pragma once
// Where both shops' offers get their pictures and video packs: the engine's image loader,
// materials and video packs in the game, a recording stand-in in tests. The root installs
// the engine's side once; the null side loads nothing, so the model runs headless.

#include <functional>
#include <memory>
#include <string>

#include "sources/gameAPI/protocol/image_loader/image_loader.h"

class Material;

namespace game_logic::special_offers {
class ResourceUrl;
class LocalisedBackground;
}  // namespace game_logic::special_offers

namespace gameAPI {

// A loaded picture of a special offer; the media side keeps the engine's material alive
// for as long as the offer holds this.
struct OfferImage {
    virtual ~OfferImage() = default;
    std::string name;
};
using OfferImagePtr = std::shared_ptr<OfferImage>;

class OfferMedia {
public:
    using ImageDone = std::function<void(OfferImagePtr)>;
    virtual ~OfferMedia() = default;

    // A special offer's picture: `done` runs later on the main thread with the picture, or
    // null; the media holds it weakly, so a callback whose offer is gone is skipped.
    virtual void loadImage(const char* url, const std::shared_ptr<ImageDone>& done) = 0;
    virtual bool addVideoPack(const char* folder, const char* name, const char* url) = 0;
    // False for a pack that is not known.
    virtual bool isVideoPackDownloaded(const char* name) = 0;
    virtual void removeVideoFolder(const char* folder) = 0;
    virtual bool isNeed2x() = 0;
    // Video from the first (high quality) list.
    virtual bool highVideoQuality() = 0;

    // The premium shop's pictures: the loader's lists of a server picture, their load, and
    // the engine's materials.
    virtual image_loader::ImageInfos urlImages(const game_logic::special_offers::ResourceUrl& url) = 0;
    virtual image_loader::ImageInfos backgroundImages(
        const game_logic::special_offers::LocalisedBackground& background) = 0;
    // False when nothing was started.
    virtual bool loadImages(const image_loader::ImageInfos& infos, const image_loader::CallbackPtr& callback) = 0;
    // One reference for the caller, or null.
    virtual Material* createMaterial(const image_loader::ImageInfos::ImageInfo* info) = 0;
    // A built-in material by name; no reference is taken.
    virtual Material* findMaterial(const char* name) = 0;
    virtual void releaseMaterial(Material* material) = 0;
};

// Open for stand-ins that answer only some of the calls.
class NullOfferMedia : public OfferMedia {
public:
    void loadImage(const char*, const std::shared_ptr<ImageDone>&) override {}
    bool addVideoPack(const char*, const char*, const char*) override { return false; }
    bool isVideoPackDownloaded(const char*) override { return false; }
    void removeVideoFolder(const char*) override {}
    bool isNeed2x() override { return false; }
    bool highVideoQuality() override { return true; }
    image_loader::ImageInfos urlImages(const game_logic::special_offers::ResourceUrl&) override { return {}; }
    image_loader::ImageInfos backgroundImages(const game_logic::special_offers::LocalisedBackground&) override {
        return {};
    }
    bool loadImages(const image_loader::ImageInfos&, const image_loader::CallbackPtr&) override { return false; }
    Material* createMaterial(const image_loader::ImageInfos::ImageInfo*) override { return nullptr; }
    Material* findMaterial(const char*) override { return nullptr; }
    void releaseMaterial(Material*) override {}
};

// Null puts the null side back.
void setOfferMedia(OfferMedia* media);
OfferMedia& offerMedia();

}  // namespace gameAPI
