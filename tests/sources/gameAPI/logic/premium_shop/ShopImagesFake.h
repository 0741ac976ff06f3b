#pragma once
// The shop's pictures for model tests: the real image lists of the image loader,
// downloads that the test finishes by hand, and materials that are counted tokens (the
// model never looks inside a material).

#include <cstdint>
#include <string>
#include <vector>

#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"

namespace shop_test {

struct ImageLoads {
    struct Load {
        std::string url;
        image_loader::ImageInfos::ImageInfo info;
        std::weak_ptr<image_loader::Callback> callback;
    };
    std::vector<Load> loads;
    int created = 0;
    int released = 0;
    std::vector<std::string> found;

    // Finishes every load of `url` still wanted, with its record or none.
    int finish(const std::string& url, bool ok);
    bool requested(const std::string& url) const;
};

ImageLoads& images();
// Installs the hooks and clears the record; uninstall() removes them.
void install();
void uninstall();
Material* token(uintptr_t n);

}  // namespace shop_test
