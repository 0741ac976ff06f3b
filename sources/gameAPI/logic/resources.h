#pragma once
// The three stored resources: names, wire numbers and crystal prices of time and of
// amounts. Stateless readers of the configuration. Main thread.

#include <cstdint>

#include "core/enum_list.h"

namespace gameAPI::resources {

#define QUV_RESOURCE_TYPES(X) X(rtTitan, 0) X(rtEnergy, 1) X(rtAntimatter, 2)
enum ResourceType : int32_t {
    QUV_RESOURCE_TYPES(QUV_ENUMERATOR) numResourceTypes = 3,  // also no resource
};

// "titan", "energy", "antimatter"; "" for anything else.
const char* getResourceName(int32_t resourceType);
// numResourceTypes (asserted) for an unknown name.
int32_t getResourceTypeByName(const char* name);
// 1, 2, 4 on the wire; 0 (asserted) for anything else.
int32_t toProtoResourceType(int32_t resourceType);
// The reverse; numResourceTypes with "Unknown proto resource type!" for other values.
int32_t fromProtoResourceType(int32_t protoType);

int32_t getCrystalsForTime(int32_t seconds);
// -1 on a bad request or a table that cannot be interpolated.
int32_t getCrystalsForResources(int32_t resourceType, int32_t resourceCount);
int32_t getResourcePackResourceType(const char* packName);

// Doing at once what takes `seconds` and `cost` of a resource of which `held` is stored:
// the time's crystals plus those of the missing amount, and the stored amount it uses.
struct InstantPrice {
    int32_t crystals;
    int32_t spent;
};
InstantPrice getInstantPrice(int32_t seconds, int32_t resourceType, int32_t cost, int32_t held);

}  // namespace gameAPI::resources
