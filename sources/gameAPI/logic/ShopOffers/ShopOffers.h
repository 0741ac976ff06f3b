#pragma once
// The star base's premium shop (tabs of offers). Its offers and tabs are not built yet; the
// star base embeds an empty shop so that scripts can already hold its handle.

namespace gameAPI {

class ShopOffers {};

}  // namespace gameAPI
