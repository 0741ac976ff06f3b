// Building a star base from the bytes of a maximal star-base answer (every building type
// at its limit, hundreds of buildings, a full process list, garbage, decorations,
// storages with their contents, modules, artifacts and heroes), against its floor in the
// same iteration: the bare parse of the same bytes into the profile message. The subject
// parses and builds, so x_parse = 2 means building costs as much as parsing (goal: at
// most 2). The base is taken down outside the timed part.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/Paired.h"
#include "core/plist/plist.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/configs.h"

namespace {

using gameAPI::Building;

constexpr int32_t kLevels = 10;
constexpr int32_t kPerType = 10;    // buildings of each type
constexpr int32_t kWalls = 250;     // and of each wall type
constexpr int32_t kUpgrading = 40;  // buildings with a running upgrade (the producers start theirs)

bool hasClass(int32_t type) {
    return type != Building::btScienceFacility && type != Building::btExperimentalLab &&
           type != Building::btSpacePlatform;
}

int32_t countOf(int32_t type) { return type == Building::btWall || type == Building::btSpaceWall ? kWalls : kPerType; }

// The configuration documents: ten levels of every type, capacities and limits, and the
// level lists the towers, the technology and unit buildings and the shuttle read.
struct Documents {
    std::unique_ptr<plist::Element> roots[64];

    plist::Elem root(uint32_t index) {
        if (!roots[index]) roots[index].reset(plist::createDict(nullptr, nullptr));
        return plist::Elem(roots[index].get());
    }

    // A list of kLevels entries named `name` in document `index`.
    plist::Elem levels(uint32_t index, const char* name) { return root(index).addArray(name); }

    Documents() {
        using namespace gameAPI::cfg;
        for (int32_t type = 0; type < Building::numBuildingTypes; ++type) {
            if (!hasClass(type)) continue;
            const char* name = Building::getTypeName(type);
            plist::Elem info = levels(docBuildings, name);
            plist::Elem capacities = levels(docMining, name);
            plist::Elem counts = levels(docBuildingLimits, name);
            plist::Elem towers =
                Building::getGroupByBuildingType(type) == Building::bgTower ? levels(docTowers, name) : plist::Elem();
            for (int32_t level = 0; level < kLevels; ++level) {
                plist::Elem entry = info.addDict(nullptr);
                entry.addInt("health", 500 + level * 100);
                entry.addInt("cost", 1000 + level * 500);
                entry.addString("cost_resource", "titan");
                entry.addString("build_time", "1h30m");
                entry.addInt("hq_level", level);
                plist::Elem capacity = capacities.addDict(nullptr);
                capacity.addInt("capacity", 100000 + level * 10000);
                capacity.addInt("am_capacity", 5000 + level * 1000);
                capacity.addInt("rph", 3600 * (level + 1));
                counts.addInt(nullptr, countOf(type));
                if (!towers.isNull()) {
                    plist::Elem tower = towers.addDict(nullptr);
                    tower.addInt("dps", 100 + level * 10);
                    tower.addFloat("max_dist", 10.0f);
                }
            }
        }
        plist::Elem techFacility = levels(docTechFacility, "tech_facility");
        plist::Elem commandCenter = levels(docCommandCenter, "command_center");
        plist::Elem starPort = levels(docStarPort, "star_port");
        plist::Elem shuttle = levels(docSpaceShuttle, "shuttle");
        plist::Elem corporateHQ = levels(19, "corporate_hq");
        for (int32_t level = 0; level < kLevels; ++level) {
            plist::Elem tech = techFacility.addDict(nullptr);
            tech.addInt("capacity", 10);
            tech.addFloat("speed", 1.0f);
            commandCenter.addDict(nullptr).addFloat("speed", 1.0f);
            starPort.addDict(nullptr).addInt("ships_max_count", 4);
            plist::Elem ship = shuttle.addDict(nullptr);
            ship.addInt("units_capacity", 20);
            ship.addInt("attack_hero_slots_count", 2);
            plist::Elem techInfo = ship.addDict("technology_info");
            techInfo.addInt("capacity", 5);
            techInfo.addFloat("speed", 1.0f);
            corporateHQ.addDict(nullptr).addInt("reinf_capacity", 20);
        }
        plist::Elem totems = root(40).addDict("buildings");
        for (const char* name : {"amplifying_tower", "space_sb_amplifying_tower"}) {
            plist::Elem totem = totems.addArray(name);
            for (int32_t level = 0; level < kLevels; ++level) totem.addDict(nullptr).addInt("value", 5 + level);
        }
        root(docResources).addInt("expPerRank", 100);
        root(docModules).addInt("artifacts_max_level", kLevels);
        // The unit, technology and hero tables the research buildings, hero pads and
        // heroes read.
        for (int32_t type = 0; type < gameAPI::units::numUnitTypes; ++type) {
            plist::Elem list = levels(docUnits, gameAPI::units::getName(type));
            for (int32_t level = 0; level < kLevels; ++level) {
                plist::Elem unit = list.addDict(nullptr);
                unit.addInt("health", 100 + level * 10);
                unit.addInt("places_count", 1);
                // Half of the units for each researcher: an academy takes eight.
                unit.addString("researcher", Building::getTypeName(type < gameAPI::units::numUnitTypes / 2
                                                                       ? Building::btAcademy
                                                                       : Building::btMachineShop));
            }
        }
        for (int32_t type = 0; type < gameAPI::techs::numTechTypes; ++type) {
            plist::Elem list = levels(docTechnologies, gameAPI::techs::getName(type));
            for (int32_t level = 0; level < kLevels; ++level) list.addDict(nullptr).addInt("places_count", 1);
        }
        plist::Elem heroParams = root(docHeroes).addDict("heroes_params");
        plist::Elem grades = root(docHeroes).addDict("grade_info");
        for (int32_t type = 0; type < gameAPI::heroes::numHeroTypes; ++type) {
            plist::Elem params = heroParams.addArray(gameAPI::heroes::getName(type));
            for (int32_t level = 0; level < kLevels; ++level) params.addDict(nullptr).addInt("health", 1000 + level);
            plist::Elem grade = grades.addArray(gameAPI::heroes::getName(type));
            for (int32_t g = 0; g < 3; ++g) {
                plist::Elem entry = grade.addDict(nullptr);
                entry.addInt("max_hero_level", kLevels - 1);
                entry.addInt("module_slots", 2);
            }
        }
    }

    plist::Elem get(uint32_t index) const {
        return index < 64 && roots[index] ? plist::Elem(roots[index].get()) : plist::Elem();
    }
};

const Documents& documents() {
    static Documents docs;
    return docs;
}

plist::Elem documentSource(uint32_t index) { return documents().get(index); }

// The documents never change while the benchmark runs, as the live ones between updates.
uint64_t documentRevision() { return 1; }

void addBuild(game_logic::profile_data::StarBase* record, uint32_t uid, int32_t type, int32_t index, bool upgrading) {
    game_logic::builds::Build* build = record->add_builds();
    build->set_id(uid);
    build->mutable_position()->set_x(static_cast<int32_t>(uid % 90));
    build->mutable_position()->set_y(static_cast<int32_t>(uid / 90 % 90));
    build->set_type(static_cast<game_logic::builds::BuildingType>(Building::getProtoBuildingTypeByBuildingType(type)));
    build->set_value_4(0);
    build->set_level(static_cast<uint32_t>(1 + index % (kLevels - 1)));
    build->set_health(100.0f);
    for (auto resourceType : {game_logic::resources::RESOURCE_TITAN, game_logic::resources::RESOURCE_ENERGY,
                              game_logic::resources::RESOURCE_ANTIMATTER}) {
        const bool stores =
            type == Building::btHeadquarters ||
            (type == Building::btTitanStorage && resourceType == game_logic::resources::RESOURCE_TITAN) ||
            (type == Building::btEnergyStorage && resourceType == game_logic::resources::RESOURCE_ENERGY) ||
            ((type == Building::btAntimatterStorage || type == Building::btSpaceHeadquarters) &&
             resourceType == game_logic::resources::RESOURCE_ANTIMATTER) ||
            ((type == Building::btTitanMine || type == Building::btTitanMine_am) &&
             resourceType == game_logic::resources::RESOURCE_TITAN) ||
            ((type == Building::btEnergyGenerator || type == Building::btEnergyGenerator_am) &&
             resourceType == game_logic::resources::RESOURCE_ENERGY);
        if (!stores) continue;
        auto* resource = build->add_resources();
        resource->set_type(resourceType);
        resource->set_count(50000 + uid);
    }
    if (upgrading) {
        auto* data = build->mutable_upgrade_process()->mutable_data();
        data->set_elapsed_time(60);
        data->set_duration(5400);
        data->set_value_4(0);
    }
    if (type == Building::btHeroPad || type == Building::btSpaceHeroPad)
        build->mutable_hero_defender()->set_hero_type(game_logic::heroes::HERO_TANK);
    if (type == Building::btHeadquarters)
        for (auto heroType :
             {game_logic::heroes::HERO_TANK, game_logic::heroes::HERO_KILLER, game_logic::heroes::HERO_HEALER}) {
            auto* hero = build->add_heroes();
            hero->set_hero_type(heroType);
            hero->set_level(5);
            hero->set_grade(1);
        }
}

// The maximal answer: planet types in the main record, space types in the space record.
std::string makeProfile() {
    game_logic::profile_data::ProfileData profile;
    profile.set_player_id("bench-player");
    profile.set_mode(game_logic::profile_data::MODE_OWN);
    auto* player = profile.mutable_player_info();
    player->set_name("Bench");
    player->set_exp(0);
    player->set_rank(10);
    player->set_trophies(0);
    player->set_crystals(100000);
    player->set_is_tutorial(false);
    player->set_antimatter(20000);
    auto* main = profile.mutable_star_base();
    auto* space = profile.mutable_space_star_base();
    uint32_t uid = 1;
    int32_t upgrading = 0;
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type) {
        if (!hasClass(type)) continue;
        const int32_t count =
            type == Building::btHeadquarters || type == Building::btSpaceHeadquarters ? 1 : countOf(type);
        for (int32_t i = 0; i < count; ++i)
            addBuild(Building::isSpaceType(type) ? space : main, uid++, type, i,
                     type != Building::btDronPod && type != Building::btSpaceDronPod && upgrading++ < kUpgrading);
    }
    for (uint32_t i = 0; i < gameAPI::StarBase::kMaxGarbage; ++i) {
        auto* g = main->add_garbages();
        g->set_uid(uid++);
        g->mutable_position()->set_x(static_cast<int32_t>(i));
        g->mutable_position()->set_y(1);
        g->set_type(game_logic::garbage::GARBAGE_ASTEROID1);
        g->set_sprite(i % 3);
        g->set_decal(0);
        g->set_fallen(false);
        g->set_crystals(5);
    }
    for (uint32_t i = 0; i < gameAPI::StarBase::kMaxDecorations; ++i) {
        auto* d = main->add_decorations();
        d->set_uid(uid++);
        d->mutable_position()->set_x(static_cast<int32_t>(i));
        d->mutable_position()->set_y(2);
        d->set_type(game_logic::decorations::DECORATION_FLAG_RUS);
    }
    for (uint32_t i = 0; i < 200; ++i) {
        auto* module = main->mutable_modules()->add_modules();
        module->set_type(static_cast<game_logic::modules::ModuleType>(1 + i % 10));
        module->set_tier(static_cast<game_logic::modules::ModuleTier>(1 + i % 3));
        module->set_level(1 + i % 5);
        auto* artifact = main->mutable_modules()->add_artifacts();
        artifact->set_type(static_cast<game_logic::modules::ArtifactType>(1 + i % 5));
        artifact->set_level(1 + i % 7);
    }
    for (uint32_t i = 0; i < 32; ++i) profile.add_drones()->set_uid(uid++);
    main->set_last_uid(uid);
    space->set_last_uid(uid);
    std::string bytes;
    profile.SerializeToString(&bytes);
    return bytes;
}

const std::string& profileBytes() {
    static const std::string bytes = makeProfile();
    return bytes;
}

void BM_LoadStarBase(benchmark::State& state) {
    const std::string& bytes = profileBytes();
    bench::Paired pair(state, "parse");
    for (auto _ : state) {
        game_logic::profile_data::ProfileData floor;
        game_logic::profile_data::ProfileData subject;
        std::unique_ptr<gameAPI::StarBase> base;
        pair.run([&] { benchmark::DoNotOptimize(floor.ParseFromString(bytes)); },
                 [&] {
                     if (!subject.ParseFromString(bytes)) state.SkipWithError("parse failed");
                     base = std::make_unique<gameAPI::StarBase>(subject);
                 });
        benchmark::DoNotOptimize(base.get());
        base.reset();
    }
    pair.report();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_LoadStarBase)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    gameAPI::cfg::setSource(&documentSource, &documentRevision);
    gameAPI::ManualClock clock;
    clock.setServerTime(1700000000);
    clock.setLocalTime(1700000000);
    gameAPI::setClock(&clock);
    // Load messages and assertions would be timed with the load: check once, then run.
    {
        game_logic::profile_data::ProfileData profile;
        profile.ParseFromString(profileBytes());
        gameAPI::StarBase base(profile);
        int32_t buildings = 0;
        for (int32_t type = 0; type < Building::numBuildingTypes; ++type) buildings += base.getBuildingsCount(type);
        printf("profile %zu bytes: %d buildings, %d processes, %d garbage, %d decorations\n", profileBytes().size(),
               buildings, base.getNumProcesses(), base.getGarbageCount(), base.getNumDecorations());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gameAPI::setClock(nullptr);
    gameAPI::cfg::setSource(nullptr);
    return 0;
}
