#include "tools/gs_server/SpecialOffersServer.h"

namespace test {

game_logic::special_offers::ResourceUrl offerPicture(const std::string& url) {
    game_logic::special_offers::ResourceUrl picture;
    const size_t dot = url.rfind('.');
    const std::string format = dot == std::string::npos ? "png" : url.substr(dot + 1);
    for (auto* entry : {picture.add_hd_urls(), picture.add_sd_urls()}) {
        entry->set_format(format);
        entry->set_url(url);
    }
    return picture;
}

std::string crystalsPricePlist(uint32_t crystals) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>crystals_price</key><integer>" +
           std::to_string(crystals) + "</integer></dict></plist>";
}

std::string SpecialOffersServer::path(const std::string& segment, const std::string& operation) {
    return "proto_gs_api/" + segment + "/" + operation;
}

void SpecialOffersServer::setBody(const std::string& segment, const std::string& operation, const std::string& body) {
    mServer.setAnswer(path(segment, operation), Answer{.body = body});
}

void SpecialOffersServer::setFailed(const std::string& segment, const std::string& operation) {
    mServer.setAnswer(path(segment, operation),
                      Answer{.success = false, .errorCode = 1, .errorTitle = "offer refused"});
}

void SpecialOffersServer::answerKind(const std::string& segment, const std::string& current, const std::string& applied,
                                     std::function<std::string()> seen) {
    setBody(segment, "get_current", current);
    setBody(segment, "apply_offer", applied);
    if (seen)
        mServer.setResponder(path(segment, "set_current_player_see"),
                             [seen](const ReceivedRequest&) { return Answer{.body = seen()}; });
    else
        setBody(segment, "set_current_player_see", current);
    for (const char* notice : {"start_buy_offer", "cancel_buy_offer", "cancel_offer", "mark_offer_as_seen"})
        setBody(segment, notice, "");
}

std::vector<ReceivedRequest> SpecialOffersServer::requests(const std::string& operation) const {
    std::vector<ReceivedRequest> out;
    const std::string tail = "/" + operation;
    for (ReceivedRequest& r : mServer.received())
        if (r.path.size() >= tail.size() && r.path.compare(r.path.size() - tail.size(), tail.size(), tail) == 0 &&
            r.path.rfind("proto_gs_api/special_offer", 0) == 0)
            out.push_back(std::move(r));
    return out;
}

}  // namespace test
