#include "tools/gs_server/SpecialOffersServer.h"

namespace test {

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
