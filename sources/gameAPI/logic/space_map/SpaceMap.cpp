#include "sources/gameAPI/logic/space_map/SpaceMap.h"

#include <cstdlib>
#include <cstring>

#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"
#include "tools/tools.h"

namespace gameAPI {

namespace {

constexpr char kEmpty[] = "";

// The stored document's root dictionary, or a fresh one when the file is missing,
// damaged or holds something else.
plist::Element* readPlaces() {
    plist::Element* root = nullptr;
    uint32_t size = 0;
    if (file::exists(file::stDocuments, SpaceMap::kFileName)) {
        char* data = file::readData(file::stDocuments, SpaceMap::kFileName, &size);
        if (data) {
            root = plist::load(data, size, nullptr);
            std::free(data);
        }
        if (!root || root->getType() != plist::tDict) {
            QUV_LOG(elError, "Space map places in %s are unreadable; the points are placed anew\n",
                    SpaceMap::kFileName);
            delete root;
            root = nullptr;
        }
    }
    return root ? root : plist::createDict(nullptr, nullptr);
}

}  // namespace

SpaceMap::SpaceMap(BaseContext* starBase) : mStarBase(starBase) { QUV_ASSERT_AS(mStarBase, "mStarBase != nullptr"); }

SpaceMap::~SpaceMap() = default;

simple_string<9> SpaceMap::pointKey(const char* playerId) {
    simple_string<9> key;
    if (!playerId) return key;
    key.format("%08x", tools::crc32(playerId, static_cast<int>(strlen(playerId))));
    return key;
}

bool SpaceMap::load(const Records& records) {
    for (const auto& record : records) {
        Item item;
        item.playerName = record.player_name();
        item.playerId = record.player_id().c_str();
        item.expiredTimeStamp = record.expire_time();
        item.antimatterCount = record.antimatter();
        item.matchId = record.text_4().c_str();
        if (record.has_seen() && !record.seen()) mHasNewMapPointNotif = true;
        if (!QUV_CHECK_AS(!item.playerId.empty(), "!newItem.playerId.empty()")) continue;
        mItems.push_back(std::move(item));
    }
    if (mStarBase && mStarBase->getMode() == BaseContext::modeOwn) placePoints();
    return true;
}

void SpaceMap::placePoints() {
    std::vector<simple_string<9>> keys;
    std::vector<bool> isNew(mItems.size(), true);
    keys.reserve(mItems.size());
    for (const Item& item : mItems) keys.push_back(pointKey(item.playerId.c_str()));

    plist::Element* root = readPlaces();
    if (!root) return;
    auto* dict = static_cast<plist::Dict*>(root);
    bool changed = false;
    int32_t counts[kNumSectors] = {};

    for (uint32_t i = 0; i < dict->getNumElems();) {
        plist::Element* child = dict->getAt(i);
        const char* name = child && child->getName() ? child->getName() : kEmpty;
        bool matched = false;
        for (size_t k = 0; k < mItems.size(); ++k) {
            if (strcmp(keys[k].c_str(), name) != 0) continue;
            const plist::Elem place(child);
            // A damaged file may hold any number; keep the sector inside the map.
            const int32_t sector = ((place.get("sector").getInt(0) % kNumSectors) + kNumSectors) % kNumSectors;
            mItems[k].sectorId = sector;
            mItems[k].posInSector[0] = place.get("posX").getFloat(0.0f);
            mItems[k].posInSector[1] = place.get("posY").getFloat(0.0f);
            if (isNew[k]) ++counts[sector];
            isNew[k] = false;
            matched = true;
        }
        if (matched) {
            ++i;
        } else {
            dict->removeAt(i);
            changed = true;
        }
    }

    const plist::Elem places(root);
    for (size_t k = 0; k < mItems.size(); ++k) {
        if (!isNew[k]) continue;
        Item& item = mItems[k];
        const int32_t start = rand() % kNumSectors;
        int32_t sector = start;
        for (int32_t step = 1; step < kNumSectors; ++step) {
            const int32_t s = (start + step) % kNumSectors;
            if (counts[s] < counts[sector]) sector = s;
        }
        ++counts[sector];
        item.sectorId = sector;
        item.posInSector[0] = static_cast<float>(rand() % 10001) * 0.0001f * 0.6f + 0.2f;
        item.posInSector[1] = static_cast<float>(rand() % 10001) * 0.0001f * 0.5f + 0.4f;
        isNew[k] = false;
        // A player listed twice keeps one place.
        for (size_t j = k + 1; j < mItems.size(); ++j) {
            if (!isNew[j] || keys[j] != keys[k]) continue;
            mItems[j].sectorId = item.sectorId;
            mItems[j].posInSector[0] = item.posInSector[0];
            mItems[j].posInSector[1] = item.posInSector[1];
            isNew[j] = false;
        }
        const plist::Elem place = places.addDict(keys[k].c_str());
        place.addInt("sector", sector);
        place.addFloat("posX", item.posInSector[0]);
        place.addFloat("posY", item.posInSector[1]);
        changed = true;
    }

    // Written beside the file and renamed over it; a failure is logged by the file layer.
    if (changed) tools::savePlistToFile(kFileName, file::stDocuments, root, false);
    delete root;
}

const SpaceMap::Item* SpaceMap::getItem(uint32_t index) const {
    if (index >= mItems.size()) {
        QUV_ASSERT(!"Invalid space map item index!");
        return nullptr;
    }
    return &mItems[index];
}

void SpaceMap::sendGalaxyMapHaveSeen() {
    if (!mHasNewMapPointNotif) return;
    mHasNewMapPointNotif = false;
    actions::own("see_space_map");
}

const char* SpaceMap::getNextPlayerId(const char* playerId) const {
    const simple_string<64> id(playerId ? playerId : kEmpty);
    for (size_t i = 0; i < mItems.size(); ++i) {
        if (mItems[i].playerId.length() != id.length() || strcmp(mItems[i].playerId.c_str(), id.c_str()) != 0) continue;
        return mItems[(i + 1) % mItems.size()].playerId.c_str();
    }
    QUV_ASSERT(!"Fail to find space map item with this playerId!");
    return kEmpty;
}

}  // namespace gameAPI
