// Outside bytes as the answers of the module requests: the first byte picks the answer
// (0 the current modules, 1 a purchase, 2 the artifacts' reset), the rest is its body.
// The answer is applied to a base's module inventory and artifact list, then the player's
// module operations run over what it loaded and the upgrades end by time. Whatever the
// bytes, slots, levels, orders and counts must stay whole; a broken one traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/support/star_base_world.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"

namespace {

using gameAPI::Inventory;
using gameAPI::Module;

using fuzz::star_base::gClock;

// Names the broken invariant's line before the trap.
void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "inventory invariant broken at line %d\n", line);
    __builtin_trap();
}

// The order holds as loaded; levels that rise later do not move a module.
void checkInventory(Inventory& inventory, const std::vector<uint32_t>& levelCaps, bool ordered) {
    const int32_t n = inventory.getNumModules();
    for (int32_t i = 0; i < n; ++i) {
        const Module* m = inventory.getModule(static_cast<uint32_t>(i));
        expect(m && m->getListener() == &inventory);
        expect(m->getType() >= 0 && m->getType() < Module::numTypes);
        expect(m->getTier() >= 0 && m->getTier() < Module::numTiers);
        if (static_cast<size_t>(i) < levelCaps.size()) expect(m->getLevel() <= levelCaps[static_cast<size_t>(i)]);
        if (ordered && i > 0) {
            const Module* prev = inventory.getModule(static_cast<uint32_t>(i - 1));
            expect(prev->getTier() > m->getTier() ||
                   (prev->getTier() == m->getTier() && prev->getLevel() >= m->getLevel()));
        }
    }
    // A module in a slot is an active module of the list, of the slot's hero, in one slot.
    std::vector<const Module*> seen;
    for (int32_t hero = 0; hero < Inventory::kHeroTypes; ++hero) {
        for (uint32_t slot = 0; slot < Inventory::kHeroSlots; ++slot) {
            const Module* m = inventory.getModuleFromHero(hero, slot);
            if (!m) continue;
            expect(inventory.contains(m) && m->isActive() && m->getHeroTypeMatching() == hero);
            for (const Module* other : seen) expect(other != m);
            seen.push_back(m);
        }
    }
    for (int32_t i = 0; i < inventory.getBoughtSupplyPackSlotsNum(); ++i) {
        const int32_t type = inventory.getSupplyPackSlotType(i);
        expect(type == gameAPI::ModulesSupplyPacks::stModule || type == gameAPI::ModulesSupplyPacks::stHeroCards);
        if (type == gameAPI::ModulesSupplyPacks::stHeroCards) {
            const int32_t hero = inventory.getSupplyPackSlotHeroCardsType(i);
            expect(hero >= 0 && hero <= Inventory::kHeroTypes);
        }
    }
}

// Every artifact of the three arrays is of a type, at a level no higher than the
// highest, on at most one owner and one of its own kind, with no count below 0.
void checkArtifacts(gameAPI::ArtifactList& list) {
    using gameAPI::Artifact;
    const int32_t maxLevel = Artifact::getMaxLevel();
    const auto check = [&](const Artifact* a) {
        expect(a && list.contains(a));
        const int32_t type = a->getType();
        expect(type >= 0 && type < Artifact::numTypes);
        expect(a->getLevel() >= 0 && a->getLevel() <= maxLevel);
        expect(a->getPartsCount() >= 0 && a->countPlayerNotSeen() >= 0 && a->getUpgradeTimestamp() >= 0);
        const bool unit = a->getUnitsType() < Artifact::kNoUnit;
        const bool hero = a->getHeroType() < Artifact::kNoHero;
        const bool tower = a->getTowerType() < Artifact::kNoTower;
        expect(a->getUnitsType() >= 0 && a->getHeroType() >= 0 && a->getTowerType() >= 0);
        expect(unit + hero + tower <= 1 && a->isActive() == (unit || hero || tower));
        expect(!unit || Artifact::isForUnit(type));
        expect(!hero || Artifact::isForHero(type));
        expect(!tower || Artifact::isForTower(type));
    };
    for (int32_t i = 0; i < list.getArtifactsCount(); ++i) check(list.getArtifactByIndex(i));
    for (int32_t i = 0; i < list.getDuplicateArtifactsCount(); ++i) check(list.getDuplicateArtifactByIndex(i));
    for (int32_t i = 0; i < list.getRemainingArtifactsCount(); ++i) check(list.getRemainingArtifactByIndex(i));
}

// Equips, upgrades, finishes, sells and takes off over what was loaded: a finish
// raises the level by one only while an upgrade ran, a sale leaves no parts.
void playArtifacts(gameAPI::ArtifactList& list) {
    using gameAPI::Artifact;
    for (int32_t i = 0; i < list.getArtifactsCount() && i < 64; ++i) {
        Artifact* a = list.getArtifactByIndex(i);
        const int32_t type = a->getType();
        if (Artifact::isForUnit(type)) list.activateArtifactForUnit(a, i % 10);
        else if (Artifact::isForHero(type)) list.activateArtifactForHero(a, i % 3);
        else list.activateArtifactForTower(a, gameAPI::Building::btGattlingTower + i % 6);
        list.startUpgrade(type);
        // Operations by type work on the first artifact of the type; a list from the
        // server may hold more than one.
        Artifact* first = list.getArtifactByType(type);
        const bool running = first->isUpgrading();
        const int32_t level = first->getLevel();
        if (list.finishNowUpgrade(type)) expect(running && first->getLevel() == level + 1 && !first->isUpgrading());
        else expect(first->getLevel() == level);
        if (i % 3 == 0 && list.sellArtifactParts(type)) expect(first->getPartsCount() == 0);
        list.setArtifactPlayerSeen(type);
        if (i % 2 == 0) list.deactivateArtifact(a);
        checkArtifacts(list);
    }
    list.addArtifacts(Artifact::tQuantum, 3);
    list.addCompensationArtifacts(Artifact::tClonning, 1);
    checkArtifacts(list);
}

// Activates, upgrades, finishes and sells over what was loaded; the queue is not open,
// so nothing leaves.
void play(gameAPI::StarBase& base) {
    Inventory& inventory = base.getInventory();
    const uint32_t maxLevel = Module::getMaxLevel();
    std::vector<uint32_t> caps;
    for (int32_t i = 0; i < inventory.getNumModules(); ++i) {
        const uint32_t level = inventory.getModule(static_cast<uint32_t>(i))->getLevel();
        caps.push_back(level > maxLevel ? level : maxLevel);
    }
    for (int32_t i = 0; i < inventory.getNumModules() && i < 64; ++i) {
        Module* m = inventory.getModule(static_cast<uint32_t>(i));
        const int32_t hero = m->getHeroTypeMatching();
        if (hero < Inventory::kHeroTypes) {
            if (!m->isActive()) inventory.activateModuleToHero(m, hero, static_cast<uint32_t>(i) % Inventory::kHeroSlots);
        } else if (inventory.canActivateModule(m)) {
            // The module it replaces goes off (the server's list may hold more actives).
            Module* before = inventory.getActiveModuleByType(m->getType());
            expect(inventory.activateModule(m));
            expect(m->isActive() && (!before || !before->isActive()));
        }
        const int32_t parts = m->getPartsCount();
        const uint32_t level = m->getLevel();
        if (inventory.startUpgrade(m->getType(), m->getTier())) {
            expect(level < maxLevel && m->isUpgrading() && m->getPartsCount() >= 0 && m->getPartsCount() <= parts);
        }
        if (i % 2 == 0) inventory.finishNowUpgrade(m->getType(), m->getTier());
        if (i % 3 == 0) inventory.sellModuleParts(m->getType(), m->getTier());
        inventory.setModulePlayerSeen(m->getType(), m->getTier());
        checkInventory(inventory, {}, false);
    }
    inventory.getNumUpgradingModules();
    for (double seconds : {60.0, 86400.0, 604800.0}) {
        gClock.advance(seconds);
        base.update(static_cast<float>(seconds));
    }
    expect(inventory.getNumUpgradingModules() == 0 || inventory.getNumModules() > 0);
    checkInventory(inventory, caps, false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp(
        {{gameAPI::cfg::docModules, "army/modules"}, {gameAPI::cfg::docSupplyPacks, "army/supply_packs"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    game_logic::profile_data::ProfileData profile;
    profile.mutable_star_base()->set_last_uid(0);
    {
        gameAPI::StarBase base(profile);
        gameAPI::gStarBase = &base;
        const uint32_t bodySize = static_cast<uint32_t>(size - 1);
        switch (data[0] % 3) {
            case 0: base.getInventory().applyModulesAnswer(data + 1, bodySize); break;
            case 1: base.getInventory().applyPurchaseAnswer(data + 1, bodySize); break;
            default: base.getArtifactList().applyResetAnswer(data + 1, bodySize); break;
        }
        checkInventory(base.getInventory(), {}, true);
        checkArtifacts(base.getArtifactList());
        playArtifacts(base.getArtifactList());
        play(base);
        checkArtifacts(base.getArtifactList());
        gameAPI::gStarBase = nullptr;
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
