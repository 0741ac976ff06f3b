#pragma once
// What a star-base target needs before its first input: the fixture's configuration
// documents as the model's source, then the model started as its tests start it (fixed
// clock, update queues). Targets that include it define STARBASE_DATA_DIR.
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "core/plist/plist.h"
#include "fuzz/support/quiet_protobuf.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/configs.h"
#include "tests/support/ModelStart.h"

namespace fuzz::star_base {

// Kept for the whole run (a plain array is never destroyed, so they stay reachable).
inline plist::Element* gDocuments[64] = {};
inline gameAPI::ManualClock gClock;

inline plist::Elem documentSource(uint32_t index) {
    return index < 64 && gDocuments[index] ? plist::Elem(gDocuments[index]) : plist::Elem();
}

inline void loadDocument(uint32_t index, const char* name) {
    std::ifstream in(std::string(STARBASE_DATA_DIR) + "/" + name + ".plist", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    gDocuments[index] = plist::load(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    if (!gDocuments[index]) __builtin_trap();
}

// The building, limit, mining and resource documents plus `extra` (index, name).
inline void setUp(std::initializer_list<std::pair<uint32_t, const char*>> extra = {}) {
    quietLogAndProtobuf();
    loadDocument(gameAPI::cfg::docBuildings, "buildings");
    loadDocument(gameAPI::cfg::docBuildingLimits, "building_limits");
    loadDocument(gameAPI::cfg::docMining, "mining");
    loadDocument(gameAPI::cfg::docResources, "resources");
    for (const auto& [index, name] : extra) loadDocument(index, name);
    gameAPI::cfg::setSource(&documentSource);
    model_start::start(gClock);
}

}  // namespace fuzz::star_base
