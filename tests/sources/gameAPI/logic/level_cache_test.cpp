// The level values a load reads are kept between loads while the documents stay the
// same: a change of a document, in place or by a new one, must show in the next load,
// whether the source reports revisions or not.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "core/plist/elements.h"
#include "modules.pb.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/configs.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::BaseMine;
using gameAPI::Building;

// The fixture's documents behind a source that reports a revision.
plist::Element* gDocuments[64] = {};
uint64_t gRevision = 1;

plist::Elem trackedSource(uint32_t index) { return index < 64 ? plist::Elem(gDocuments[index]) : plist::Elem(); }
uint64_t trackedRevision() { return gRevision; }
// A module document of the test's own, behind the same source.
std::unique_ptr<plist::Element> gModules;

void setInt(plist::Elem elem, int32_t value) {
    ASSERT_EQ(elem.getType(), plist::tInt);
    static_cast<plist::Int*>(elem.element())->set(value);
}

class LevelCacheTest : public StarBaseTest {
protected:
    void TearDown() override {
        for (plist::Element*& root : gDocuments) root = nullptr;
        StarBaseTest::TearDown();
        gModules.reset();
    }

    // The fixture's documents, now through the source with revisions.
    static void trackFixtureDocuments() {
        for (uint32_t index : {4u, 7u, 8u, 18u})
            gDocuments[index] = gameAPI::cfg::get(static_cast<gameAPI::cfg::Document>(index)).element();
        gameAPI::cfg::setSource(&trackedSource, &trackedRevision);
    }

    // The own base with a level-1 titan mine (uid 4).
    gameAPI::StarBase& loadWithMine() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        addBuild(profile.mutable_star_base(), 4, Building::btTitanMine, 1, 40, 10);
        return load(profile);
    }

    // Edits the level entries the base reads, in place: storage 3 and the mine at level 1.
    static void edit(int32_t health, int32_t capacity, int32_t rph) {
        plist::Elem buildings = gameAPI::cfg::get(gameAPI::cfg::docBuildings);
        plist::Elem mining = gameAPI::cfg::get(gameAPI::cfg::docMining);
        setInt(buildings.get("titan_storage").getAt(1).get("health"), health);
        setInt(mining.get("titan_storage").getAt(1).get("capacity"), capacity);
        setInt(mining.get("titan_mine").getAt(1).get("rph"), rph);
    }

    void expectLoaded(int32_t health, int32_t capacity, int32_t rph) {
        gameAPI::StarBase& base = loadWithMine();
        Building* storage = base.findBuilding(3);
        auto* mine = static_cast<BaseMine*>(base.findBuilding(4));
        ASSERT_NE(storage, nullptr);
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(storage->getMaxHealth(), health);
        EXPECT_EQ(storage->asStorage()->getCapacity(gameAPI::resources::rtTitan), capacity);
        EXPECT_EQ(mine->getRPH(), rph);
        // The readers outside a load agree.
        EXPECT_EQ(Building::getInfo_health(Building::btTitanStorage, 1), health);
        EXPECT_EQ(gameAPI::BaseStorage::getInfo_capacity(Building::btTitanStorage, 1), capacity);
        EXPECT_EQ(BaseMine::getInfo_rph(Building::btTitanMine, 1), rph);
    }
};

TEST_F(LevelCacheTest, AChangedLevelShowsInTheNextLoadWithAnySource) {
    for (const bool tracked : {false, true}) {
        SCOPED_TRACE(tracked ? "source with revisions" : "source without revisions");
        if (tracked) trackFixtureDocuments();
        edit(700, 3000, 40);
        if (tracked) ++gRevision;
        expectLoaded(700, 3000, 40);
        // The same documents again: the kept values.
        expectLoaded(700, 3000, 40);
        edit(900, 4500, 90);
        if (tracked) ++gRevision;
        expectLoaded(900, 4500, 90);
    }
}

TEST_F(LevelCacheTest, AReplacedDocumentOrAReinstalledSourceIsReadAfresh) {
    const int32_t shipped = Building::getInfo_health(Building::btTitanStorage, 1);
    edit(shipped + 100, 3000, 40);
    EXPECT_EQ(loadWithMine().findBuilding(3)->getMaxHealth(), shipped + 100);
    // The edited root is freed and the file read again, perhaps into the same memory.
    useDocument(4, "buildings");
    EXPECT_EQ(loadWithMine().findBuilding(3)->getMaxHealth(), shipped);
    // Installing a source, even the same one under the same revision, is a change.
    trackFixtureDocuments();
    EXPECT_EQ(loadWithMine().findBuilding(3)->getMaxHealth(), shipped);
    setInt(plist::Elem(gDocuments[4]).get("titan_storage").getAt(1).get("health"), shipped + 5);
    gameAPI::cfg::setSource(&trackedSource, &trackedRevision);
    EXPECT_EQ(loadWithMine().findBuilding(3)->getMaxHealth(), shipped + 5);
}

// Module attributes are kept per type and tier like the level values: a changed list
// shows at the next load, and a name that asserts is read, and asserted, at every load.
TEST_F(LevelCacheTest, ModuleAttributesFollowTheDocumentAndABadNameAssertsAtEveryLoad) {
    using gameAPI::Module;
    std::ifstream in(std::string(STARBASE_DATA_DIR) + "/army/modules.plist", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    const auto useModules = [](const std::string& document) {
        gModules.reset(plist::load(document.data(), static_cast<uint32_t>(document.size()), nullptr));
        ASSERT_NE(gModules, nullptr);
        gDocuments[34] = gModules.get();
        ++gRevision;
    };
    trackFixtureDocuments();
    useModules(text);

    game_logic::profile_data::ProfileData profile = ownProfile();
    for (const auto& [type, tier] : {std::pair{Module::tUnitMarine, Module::tLegendary},
                                     std::pair{Module::tTechNanoHeal, Module::tSimple}}) {
        game_logic::modules::Module* record = profile.mutable_star_base()->mutable_modules()->add_modules();
        record->set_type(static_cast<game_logic::modules::ModuleType>(type + 1));
        record->set_tier(static_cast<game_logic::modules::ModuleTier>(tier + 1));
    }
    const auto marine = [](gameAPI::StarBase& base) {
        return base.getInventory().getModuleByTypeAndTier(Module::tUnitMarine, Module::tLegendary);
    };
    for (int round = 0; round < 2; ++round) {
        mLog->clear();
        gameAPI::StarBase& base = load(profile);
        ASSERT_NE(marine(base), nullptr);
        EXPECT_TRUE(marine(base)->hasAttribute(Module::aRange));
        EXPECT_TRUE(mLog->asserted("!\"Couldn't find atribute by name!\"")) << "round " << round;
    }

    std::string edited = text;
    const std::string from = "<key>legendary</key><array><string>attack</string><string>health</string><string>range</string>";
    const size_t at = edited.find(from);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, from.size(), "<key>legendary</key><array><string>attack</string><string>health</string>");
    useModules(edited);
    gameAPI::StarBase& base = load(profile);
    ASSERT_NE(marine(base), nullptr);
    EXPECT_FALSE(marine(base)->hasAttribute(Module::aRange));
    EXPECT_TRUE(marine(base)->hasAttribute(Module::aHealth));
}

}  // namespace
}  // namespace starbase_test
