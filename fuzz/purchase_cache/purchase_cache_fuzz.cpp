// Outside bytes as the product cache file ("purchaseCache.plist"), read the way the item
// reload reads it. Whatever the bytes, the product table keeps its products, and what it
// then holds survives a save and a reload unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/config.h"
#include "core/file/durable_writes.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "fuzz/support/quiet_protobuf.h"
#include "network/purchase/purchase.h"

namespace {

const char kItems[] = R"(<plist><dict><key>items</key><dict>
  <key>advisor</key><dict><key>subscription</key><true/><key>def_title</key><string>Advisor</string></dict>
  <key>crys500</key><dict><key>def_title</key><string>500</string><key>def_price</key><string>$4.99</string></dict>
  <key>pack</key><dict><key>default</key><dict><key>product</key><string>shared</string></dict></dict>
</dict></dict></plist>)";

std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const purchase::ProductInfo& p : purchase::getProducts()) {
        out.emplace_back(p.productId.c_str());
        out.emplace_back(p.title.c_str());
        out.emplace_back(p.price.c_str());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    std::filesystem::create_directories("purchase_docs");
    file::Roots roots;
    roots.data = "purchase_docs";
    roots.documents = "purchase_docs";
    file::init(roots);
    file::setDurableWrites(false);
    config::init();
    config::set(config::ctPurchases, plist::load(kItems, sizeof(kItems) - 1, nullptr), "");
    purchase::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const simple_string<256> name = purchase::getCacheFileName();
    if (!file::writeData(file::stDocuments, name.c_str(), data, static_cast<uint32_t>(size), true, false)) return 0;
    purchase::loadItems();
    if (purchase::getProducts().size() != 3) __builtin_trap();
    const std::vector<std::string> read = texts();
    if (!purchase::saveProductCache()) __builtin_trap();
    purchase::loadItems();
    if (texts() != read) __builtin_trap();
    return 0;
}
