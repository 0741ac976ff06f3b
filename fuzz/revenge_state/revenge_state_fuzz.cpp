// Outside bytes as the revenge and galaxy-map state of the own base: the first byte picks
// what they are (even: the profile's revenge record, odd: the stored "sm.plist" places of
// nine listed players), the rest is its body. The own base loads it; whatever the bytes,
// the trophies and results stay in range, every point lies in one of the eight sectors
// and the places written back read again. A broken rule traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/file/file.h"
#include "core/plist/plist.h"
#include "fuzz/support/scratch_files.h"
#include "fuzz/support/star_base_world.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/revenge/Revenge.h"
#include "sources/gameAPI/logic/space_map/SpaceMap.h"

namespace {

using gameAPI::Revenge;
using gameAPI::SpaceMap;

constexpr const char* kDocuments = "revenge_docs";

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "revenge state invariant broken at line %d\n", line);
    __builtin_trap();
}

game_logic::profile_data::ProfileData ownProfile() {
    game_logic::profile_data::ProfileData profile;
    profile.mutable_star_base()->set_last_uid(0);
    auto* unlock = profile.mutable_player_info()->add_unlocks();
    unlock->set_type(game_logic::unlocks::UNLOCK_REVENGE);
    unlock->set_state(game_logic::unlocks::UNLOCK_STATE_OPENED);
    for (int i = 0; i < 9; ++i) profile.add_space_maps()->set_player_id("player-" + std::to_string(i));
    return profile;
}

void checkRevenge(gameAPI::StarBase& base) {
    for (int32_t result = -1; result <= Revenge::kNumResults; ++result) (void)Revenge::getAvaibleTrophies(result);
    Revenge::updateCurrentResult(static_cast<int32_t>(Revenge::getCurrentResult() % 7));
    (void)Revenge::addBonusTime();
    Revenge::abortRevenge();
    expect(!Revenge::isActive() && Revenge::getFinishTime() == 0);
    Revenge& revenge = base.getRevenge();
    expect(std::char_traits<char>::length(revenge.getAttackPlayerName()) < 64);
    revenge.clearNumNewLogs();
    expect(revenge.getNumNewLogs() == 0);
}

void checkMap(const SpaceMap& map) {
    expect(map.getItemsCount() == 9);
    for (int32_t i = 0; i < map.getItemsCount(); ++i) {
        const SpaceMap::Item* item = map.getItem(i);
        expect(item && item->sectorId >= 0 && item->sectorId < SpaceMap::kNumSectors);
    }
    // What was written back is a dictionary holding every player's place.
    uint32_t size = 0;
    char* data = file::readData(file::stDocuments, SpaceMap::kFileName, &size);
    expect(data != nullptr);
    plist::Element* root = plist::load(data, size, nullptr);
    std::free(data);
    expect(root && root->getType() == plist::tDict);
    for (int32_t i = 0; i < map.getItemsCount(); ++i)
        expect(!plist::Elem(root).get(SpaceMap::pointKey(map.getItem(i)->playerId.c_str()).c_str()).isNull());
    delete root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    // Inside the run's working folder, which is its own.
    fuzz::useScratchFiles(kDocuments, kDocuments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    game_logic::profile_data::ProfileData profile = ownProfile();
    const bool places = (data[0] & 1) != 0;
    if (places) {
        file::writeData(file::stDocuments, SpaceMap::kFileName, data + 1, static_cast<uint32_t>(size - 1), true, false);
    } else {
        file::remove(file::stDocuments, SpaceMap::kFileName);
        if (!profile.mutable_revenge()->ParseFromArray(data + 1, static_cast<int>(size - 1))) return 0;
    }
    Revenge::resetProcessState();
    {
        gameAPI::StarBase base(profile);
        gameAPI::gStarBase = &base;
        checkRevenge(base);
        checkMap(base.getSpaceMap());
        gameAPI::gStarBase = nullptr;
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
