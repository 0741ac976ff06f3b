// One update of an own star base with 128 processes of every kind running (building
// upgrades, mining, technology and unit production with queues, technology, unit and
// unlock research, ship upgrades, antimatter concentration, mercenaries cooldowns and
// hero repairs), beside its floor in the same iteration: 128 objects of one class whose
// virtual update adds the step to a timer and compares it with a duration.
// Goal: x_timers at most 2.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/Paired.h"
#include "core/Vary.h"
#include "core/plist/plist.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/support/ModelStart.h"

namespace {

using gameAPI::Building;

constexpr float kStep = 0.001f;
constexpr uint32_t kLong = 10000000;

std::map<uint32_t, plist::Element*>& documents() {
    static std::map<uint32_t, plist::Element*> docs;
    return docs;
}

plist::Elem documentSource(uint32_t index) {
    auto it = documents().find(index);
    return it == documents().end() ? plist::Elem() : plist::Elem(it->second);
}

bool loadDocument(uint32_t index, const char* name) {
    std::ifstream in(std::string(STARBASE_DATA_DIR) + "/" + name + ".plist", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    plist::Element* root = plist::load(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    if (!root) return false;
    documents()[index] = root;
    return true;
}

void longProcess(game_logic::processes::ProcessData* data) {
    data->set_elapsed_time(0);
    data->set_duration(kLong);
    data->set_value_4(0);
}

game_logic::builds::Build* addBuild(game_logic::profile_data::StarBase* record, uint32_t uid, int32_t type,
                                    uint32_t level) {
    auto* build = record->add_builds();
    build->set_id(uid);
    build->mutable_position()->set_x(static_cast<int32_t>(uid % 70));
    build->mutable_position()->set_y(static_cast<int32_t>(uid / 70));
    build->set_type(static_cast<game_logic::builds::BuildingType>(Building::getProtoBuildingTypeByBuildingType(type)));
    build->set_value_4(0);
    build->set_level(level);
    build->set_health(100.0f);
    return build;
}

// 128 processes: 2 star ports (unit production, ship upgrade, mercenaries cooldown
// each), a tech center (production and research), 4 academies (unit and unlock
// research), 4 antimatter generators, 8 hero repairs, 40 mines and 60 upgrades.
game_logic::profile_data::ProfileData makeProfile() {
    game_logic::profile_data::ProfileData profile;
    profile.set_player_id("bench-player");
    auto* player = profile.mutable_player_info();
    player->set_name("Bench");
    player->set_exp(0);
    player->set_rank(1);
    player->set_trophies(0);
    player->set_crystals(100);
    player->set_is_tutorial(false);
    profile.set_mode(game_logic::profile_data::MODE_OWN);
    auto* record = profile.mutable_star_base();
    record->set_last_uid(1000);
    auto* hq = addBuild(record, 1, Building::btHeadquarters, 3);
    auto* titan = hq->add_resources();
    titan->set_type(game_logic::resources::RESOURCE_TITAN);
    titan->set_count(5000);
    for (uint32_t port = 10; port < 12; ++port) {
        auto* build = addBuild(record, port, Building::btStarPort, 3);
        auto* ship = build->add_star_ships();
        ship->set_id(1);
        ship->set_level(1);
        auto* upgrade = build->mutable_upgrade_star_ship_process();
        upgrade->set_ship_id(1);
        longProcess(upgrade->mutable_data());
        auto* task = build->add_production_unit_tasks();
        task->set_unit_type(game_logic::units::UNIT_SPACE_MARINE);
        task->set_count(1000000);
        build->set_mercenaries_cooldown_end_time(1700000000 + kLong);
    }
    auto* center = addBuild(record, 20, Building::btTechCenter, 1);
    auto* techTask = center->add_production_technology_tasks();
    techTask->set_technology_type(game_logic::technology::TECHNOLOGY_ROCKET_STRIKE);
    techTask->set_count(1000000);
    auto* techResearch = center->mutable_research_technology_process();
    techResearch->set_technology_type(game_logic::technology::TECHNOLOGY_KINETIC_ARMOR);
    longProcess(techResearch->mutable_data());
    for (uint32_t uid = 30; uid < 34; ++uid) {
        auto* academy = addBuild(record, uid, Building::btAcademy, 1);
        auto* research = academy->mutable_research_unit_process();
        research->set_unit_type(game_logic::units::UNIT_SPACE_MARINE);
        longProcess(research->mutable_data());
        auto* unlock = academy->mutable_research_unlock_process();
        unlock->set_research_type(2);
        unlock->set_target_type(1);
        unlock->set_level(3);
        longProcess(unlock->mutable_data());
    }
    for (uint32_t uid = 40; uid < 44; ++uid)
        longProcess(addBuild(record, uid, Building::btGenerator_TT_am, 1)->mutable_mine_antimatter_process()->mutable_data());
    for (uint32_t uid = 100; uid < 140; ++uid) addBuild(record, uid, Building::btEnergyGenerator, 1);
    for (uint32_t uid = 200; uid < 260; ++uid)
        longProcess(addBuild(record, uid, Building::btWall, 1)->mutable_upgrade_process()->mutable_data());
    return profile;
}

class Timer {
public:
    virtual ~Timer() = default;
    virtual bool update(float dt) = 0;
};

class PlainTimer : public Timer {
public:
    explicit PlainTimer(int32_t duration) : mDuration(duration) {}
    bool update(float dt) override {
        mTime += dt;
        return mTime < static_cast<float>(mDuration);
    }

private:
    float mTime = 0.0f;
    int32_t mDuration;
};

struct World {
    World() {
        // The update queues are made but not run: the benchmark steps the base itself.
        model_start::start(clock);
        const std::pair<uint32_t, const char*> docs[] = {
            {4, "full/buildings"}, {5, "full/limited_time"}, {7, "full/limits"}, {8, "full/mining"},
            {9, "full/star_port"}, {10, "full/star_port_ship"}, {12, "full/units"}, {14, "full/techs"},
            {18, "resources"}, {21, "full/attack"}, {30, "full/tech_facility"}, {49, "full/space_star_base"},
            {50, "full/research_unlocks"}};
        for (const auto& [index, name] : docs) ok = loadDocument(index, name) && ok;
        gameAPI::cfg::setSource(&documentSource);
        game_logic::profile_data::ProfileData profile = makeProfile();
        base = std::make_unique<gameAPI::StarBase>(profile);
        gameAPI::gStarBase = base.get();
        base->start();
        Building* headquarters = base->getBuildingOfType(Building::btHeadquarters, 0);
        while (base->getNumProcesses() < 128) {
            gameAPI::Process* repair = gameAPI::Process::create(gameAPI::Process::HeroRepair, base.get(), headquarters);
            if (!repair) break;
            static_cast<gameAPI::HeroRepairProcess*>(repair)->setHero(0, base->getNumProcesses());
            repair->setDuration(static_cast<int32_t>(kLong));
        }
        for (int i = 0; i < 128; ++i) timers.push_back(std::make_unique<PlainTimer>(static_cast<int32_t>(kLong)));
    }
    ~World() {
        base.reset();
        gameAPI::gStarBase = nullptr;
        gameAPI::cfg::setSource(nullptr);
        for (auto& [index, root] : documents()) delete root;
        documents().clear();
        gameAPI::protocol::setClock({});
        model_start::releaseClock();
        vary::shutdown();
    }

    bool ok = true;
    gameAPI::ManualClock clock;
    std::unique_ptr<gameAPI::StarBase> base;
    std::vector<std::unique_ptr<Timer>> timers;
};

void BM_StarBaseUpdate(benchmark::State& state) {
    World world;
    if (!world.ok || world.base->getNumProcesses() != 128) {
        state.SkipWithError("the base did not load its 128 processes");
        return;
    }
    bench::Paired pair(state, "timers");
    std::vector<std::unique_ptr<Timer>>& timers = world.timers;
    gameAPI::StarBase& base = *world.base;
    for (auto _ : state) {
        pair.run(
            [&] {
                for (auto& timer : timers) benchmark::DoNotOptimize(timer->update(kStep));
            },
            [&] {
                world.clock.advance(kStep);
                base.update(kStep);
            });
    }
    if (base.getNumProcesses() != 128) state.SkipWithError("a process ended during the run");
    pair.report();
    state.counters["processes"] = base.getNumProcesses();
}

BENCHMARK(BM_StarBaseUpdate)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
