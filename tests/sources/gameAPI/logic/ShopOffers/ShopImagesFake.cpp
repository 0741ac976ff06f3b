#include "tests/sources/gameAPI/logic/ShopOffers/ShopImagesFake.h"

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

void install() {
    images() = ImageLoads();
    gameAPI::ShopImageHooks hooks;
    hooks.fromResourceUrl = &image_loader::makeImageInfosFromResourceUrl;
    hooks.fromBackground = &image_loader::makeImageInfosFromLocalisedBackground;
    hooks.loadImage = [](const image_loader::ImageInfos& infos, const image_loader::CallbackPtr& callback) {
        if (infos.empty()) return false;
        images().loads.push_back({infos.at(0).url.c_str(), infos.at(0), callback});
        return true;
    };
    hooks.createMaterial = [](const image_loader::ImageInfos::ImageInfo* info) -> Material* {
        // A record whose format says "broken" stands for a picture that does not load.
        if (!info || std::string(info->url.c_str()).find("broken") != std::string::npos) return nullptr;
        return token(static_cast<uintptr_t>(++images().created));
    };
    hooks.findMaterial = [](const char* name) {
        images().found.push_back(name);
        return token(1000);
    };
    hooks.releaseMaterial = [](Material*) { ++images().released; };
    gameAPI::setShopImageHooks(hooks);
}

void uninstall() { gameAPI::setShopImageHooks({}); }

}  // namespace shop_test
