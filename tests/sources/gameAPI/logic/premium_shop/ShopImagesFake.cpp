#include "tests/sources/gameAPI/logic/premium_shop/ShopImagesFake.h"

#include "sources/gameAPI/logic/OfferMedia.h"

namespace shop_test {

ImageLoads& images() {
    static ImageLoads record;
    return record;
}

Material* token(uintptr_t n) { return reinterpret_cast<Material*>(n * 16); }

int ImageLoads::finish(const std::string& url, bool ok) {
    int called = 0;
    // Callbacks may start further loads: work on a copy.
    const std::vector<Load> pending = loads;
    for (const Load& load : pending) {
        if (load.url != url) continue;
        if (auto callback = load.callback.lock()) {
            (*callback)(ok ? &load.info : nullptr);
            ++called;
        }
    }
    return called;
}

bool ImageLoads::requested(const std::string& url) const {
    for (const Load& load : loads)
        if (load.url == url) return true;
    return false;
}

namespace {

// The premium shop's pictures on the real loader's lists, loaded and made by the record.
struct RecordedMedia final : gameAPI::NullOfferMedia {
    image_loader::ImageInfos urlImages(const game_logic::special_offers::ResourceUrl& url) override {
        return image_loader::makeImageInfosFromResourceUrl(url);
    }
    image_loader::ImageInfos backgroundImages(
        const game_logic::special_offers::LocalisedBackground& background) override {
        return image_loader::makeImageInfosFromLocalisedBackground(background);
    }
    bool loadImages(const image_loader::ImageInfos& infos, const image_loader::CallbackPtr& callback) override {
        if (infos.empty()) return false;
        images().loads.push_back({infos.at(0).url.c_str(), infos.at(0), callback});
        return true;
    }
    Material* createMaterial(const image_loader::ImageInfos::ImageInfo* info) override {
        // A record whose format says "broken" stands for a picture that does not load.
        if (!info || std::string(info->url.c_str()).find("broken") != std::string::npos) return nullptr;
        return token(static_cast<uintptr_t>(++images().created));
    }
    Material* findMaterial(const char* name) override {
        images().found.push_back(name);
        return token(1000);
    }
    void releaseMaterial(Material*) override { ++images().released; }
};

RecordedMedia gMedia;

}  // namespace

void install() {
    images() = ImageLoads();
    gameAPI::setOfferMedia(&gMedia);
}

void uninstall() { gameAPI::setOfferMedia(nullptr); }

}  // namespace shop_test
