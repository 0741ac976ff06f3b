// Outside bytes as the "quests" document joined with the profile's quest records: the
// first two bytes give the document's length (little-endian), the document follows (text
// or binary property list), the rest is a profile message. The quest list of one own base
// is built from them and then driven by every event and script operation. Whatever the
// bytes, the list keeps at most four groups with at most one valid active quest each,
// never holds a skipped name, and every reader stays within its lists; a broken one traps.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fuzz/support/own_profile.h"
#include "fuzz/support/star_base_world.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/quests/QuestList.h"

namespace {

using gameAPI::Quest;
using gameAPI::QuestList;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "quest invariant broken at line %d\n", line);
    __builtin_trap();
}

std::unique_ptr<gameAPI::StarBase> gBase;

void checkList(const QuestList& list) {
    expect(list.getNumGroups() >= 0 && list.getNumGroups() <= QuestList::kMaxGroups);
    for (int32_t g = 0; g < list.getNumGroups(); ++g) {
        const QuestList::Group& group = list.getGroup(g);
        expect(*group.groupName.c_str() != 0);
        int32_t active = 0;
        for (size_t i = 0; i < group.quests.size(); ++i) {
            const Quest& q = *group.quests[i];
            expect(std::strlen(q.getName()) <= 31 && std::strlen(q.getGroup()) <= 31);
            expect(std::strcmp(q.getName(), "titan_miner") != 0 && std::strcmp(q.getName(), "energy_miner") != 0);
            expect(q.getActionType() >= 0 && q.getActionType() < Quest::numActionTypes);
            expect(!q.isActionFailed() || q.isActionCompleted());
            if (q.isActive()) ++active;
            (void)q.canClaimReward();
            (void)q.isStartConditionCompleted();
        }
        expect(active <= 1);
        expect(group.activeIndex == -1 || group.hasActive());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    game_logic::profile_data::ProfileData profile = fuzz::ownProfile("fuzz-player");
    gBase = std::make_unique<gameAPI::StarBase>(profile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    const size_t docSize = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    plist::Element* doc = plist::load(reinterpret_cast<const char*>(data + 2), static_cast<uint32_t>(docSize), nullptr);
    delete fuzz::star_base::gDocuments[gameAPI::cfg::docQuests];
    fuzz::star_base::gDocuments[gameAPI::cfg::docQuests] = doc;
    gameAPI::cfg::setSource(&fuzz::star_base::documentSource);

    game_logic::profile_data::ProfileData profile;
    if (!profile.ParsePartialFromArray(data + 2 + docSize, static_cast<int>(size - 2 - docSize))) return 0;

    QuestList list(gBase.get());
    list.load(profile);
    checkList(list);
    for (int32_t type = -1; type <= Quest::numActionTypes; ++type) list.onAction(type);
    for (int32_t unit = -1; unit <= 10; ++unit) list.onUnitProduced(unit);
    list.onCorpWin();
    list.onCorpJoined();
    checkList(list);
    for (int32_t g = 0; g < list.getNumGroups(); ++g) {
        const char* name = list.getGroup(g).groupName.c_str();
        (void)list.getActiveQuest(name);
        list.claimRewardForActiveQuest(name);
        list.skipActiveQuest(name);
        if (!list.getGroup(g).quests.empty()) {
            Quest& first = *list.getGroup(g).quests.front();
            first.setProgressForManual(first.getProgress() + 1);
            list.claimRewardForQuest(name, first.getName());
            list.skipQuest(name, first.getName());
        }
        list.failedAllIncompleteQuests(name);
        checkList(list);
    }
    (void)list.getActiveQuest("");
    (void)list.getQuestByName("");
    return 0;
}
