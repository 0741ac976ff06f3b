#include "sources/gameAPI/logic/special_offers/EngineOfferMedia.h"

#include <memory>
#include <utility>
#include <vector>

#include "graphics/Material.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "sources/gameAPI/logic/OfferMedia.h"
#include "sources/gameAPI/protocol/image_loader/image_loader.h"
#include "sources/gameAPI/protocol/video_request_loader/video_request_loader.h"
#include "sources/gameplay/perf_manager/perf_manager.h"

namespace gameAPI {

namespace {

// A picture the offer holds: one reference of the engine's material.
struct MaterialImage : OfferImage {
    explicit MaterialImage(Material* m) : material(m) { name = m->getName(); }
    ~MaterialImage() override { material->release(); }
    Material* material;
};

class EngineOfferMedia : public OfferMedia {
public:
    void loadImage(const char* url, const std::shared_ptr<ImageDone>& done) override {
        // The loader holds its callback weakly: each lives here while its offer's does.
        std::erase_if(mLive, [](const auto& entry) { return entry.first.expired(); });
        const image_loader::ImageInfos infos = image_loader::makeImageInfos(url);
        std::weak_ptr<ImageDone> weak = done;
        auto callback =
            std::make_shared<image_loader::Callback>([weak](const image_loader::ImageInfos::ImageInfo* info) {
                const std::shared_ptr<ImageDone> target = weak.lock();
                if (!target) return;
                Material* material = info ? image_loader::createMaterial(info) : nullptr;
                (*target)(material ? std::make_shared<MaterialImage>(material) : nullptr);
            });
        mLive.emplace_back(weak, callback);
        if (infos.empty() || !image_loader::loadImage(infos, callback)) (*done)(nullptr);
    }
    bool addVideoPack(const char* folder, const char* name, const char* url) override {
        return video_request_loader::addVideoPack(folder, name, url);
    }
    bool isVideoPackDownloaded(const char* name) override {
        const video_request_loader::VideoPack* pack = video_request_loader::findVideoPack(name);
        return pack && pack->downloaded;
    }
    void removeVideoFolder(const char* folder) override { video_request_loader::removeFolder(folder); }
    bool isNeed2x() override { return TextureLoader::isNeed2x(); }
    bool highVideoQuality() override { return perf_manager::getMemLevel() > 0 && perf_manager::getPerfLevel() > 0; }

    image_loader::ImageInfos urlImages(const game_logic::special_offers::ResourceUrl& url) override {
        return image_loader::makeImageInfosFromResourceUrl(url);
    }
    image_loader::ImageInfos backgroundImages(
        const game_logic::special_offers::LocalisedBackground& background) override {
        return image_loader::makeImageInfosFromLocalisedBackground(background);
    }
    bool loadImages(const image_loader::ImageInfos& infos, const image_loader::CallbackPtr& callback) override {
        return image_loader::loadImage(infos, callback);
    }
    Material* createMaterial(const image_loader::ImageInfos::ImageInfo* info) override {
        return image_loader::createMaterial(info);
    }
    Material* findMaterial(const char* name) override { return Material::find(name); }
    void releaseMaterial(Material* material) override { material->release(); }

private:
    std::vector<std::pair<std::weak_ptr<ImageDone>, image_loader::CallbackPtr>> mLive;
};

}  // namespace

void installEngineOfferMedia() {
    static EngineOfferMedia media;
    setOfferMedia(&media);
}

}  // namespace gameAPI
