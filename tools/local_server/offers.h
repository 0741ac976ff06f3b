#pragma once
// The stand-in server's shop and special offers: a shop tab of two offers and a sale tab
// of two crystal offers beside the shop's own crystal packs, a constructor offer sold for
// crystals and a crystal discount, all with pictures of our own (data/textures/offers)
// that the server hands out under "files/". Every purchase path answers as the maker's
// server does; the store itself is the client's, so no store purchase ever completes here.

#include <cstdint>
#include <string>
#include <vector>

#include "how_offers.pb.h"
#include "profile_data.pb.h"
#include "special_offers.pb.h"
#include "tools/gs_server/GsTestServer.h"

namespace local_server {

// The pictures' names, without their ".png".
const std::vector<std::string>& offerPictureNames();
// Where the server at `baseUrl` ("https://host:port/") hands out a picture.
std::string offerPictureUrl(const std::string& baseUrl, const std::string& name);

// The shop's tabs and offers, on sale from `now` for 30 days.
game_logic::how_offers::PlayerOffers shopOffers(const std::string& baseUrl, uint32_t now);
// The constructor offer (40 crystals) and the crystal discount on two packs, not yet seen.
game_logic::special_offers::SpecialOffer constructorOffer(const std::string& baseUrl);
game_logic::special_offers::SpecialOfferDiscount discountOffer(const std::string& baseUrl);
// The three of them in the own base.
void addOffers(game_logic::profile_data::ProfileData& profile, const std::string& baseUrl, uint32_t now);

// Serves the pictures from `pictureFolder` and answers the offer paths: the current offers,
// their seen notices with the offer's end from then on, the start, apply, cancel and seen
// requests, and the constructor's price in crystals. False, with `problem` set, when a
// picture cannot be read.
bool answerOffers(test::GsTestServer& server, const std::string& pictureFolder, std::string& problem);

}  // namespace local_server
