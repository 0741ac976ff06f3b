// 10,000 base events (constructions, upgrades, mine collections, unit productions) handed
// to the progress listeners the base calls: the four daily missions and the event
// missions, against the same events handed to one empty listener, both timed in the same
// iteration: x_empty = (missions + event missions) / empty listener.
// The missions are the server's kind (collect 1,000 titan and 2,000 energy, build or
// upgrade 10 buildings, take part in 3 duels; the event's three: collect 3,000 titan and
// 5,000 energy, 10 titan mines at level 2), loaded afresh before each iteration outside
// both timings, so every iteration counts them up to completion again.
// Goal: x_empty at most 3.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/daily_progress/empty_listener.h"
#include "bench/support/Paired.h"
#include "core/quv_log.h"
#include "missions.pb.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"

namespace {

namespace ms = game_logic::missions;
using gameAPI::EventMissions;
using gameAPI::Missions;

constexpr int kEvents = 10000;
// What the base reports after a unit's production; no daily mission counts it.
constexpr int32_t kUnitProduced = 11;

// As the base tells them: the missions a type and a value; the event missions a
// construction or upgrade by building type and level, a collection by amount (type 0: not
// told).
struct BaseEvent {
    int32_t type;
    int32_t value;
    int32_t eventType = 0;
    EventMissions::Info eventInfo{};
};

std::vector<BaseEvent> baseEvents() {
    std::vector<BaseEvent> events;
    events.reserve(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        switch (i % 4) {
            case 0:
                events.push_back({Missions::dmAnyBuildingBuildOrUpgrade, i % 40});
                break;
            // A mine's collection: a few hundred at a time.
            case 1:
                events.push_back({Missions::dmCollectTitan, 120 + i % 7});
                break;
            case 2:
                events.push_back({Missions::dmCollectEnergy, 150 + i % 11});
                break;
            default:
                events.push_back({kUnitProduced, i % 10});
                break;
        }
        BaseEvent& e = events.back();
        if (e.type == Missions::dmAnyBuildingBuildOrUpgrade) {
            e.eventType = EventMissions::emBuildingLevel;
            e.eventInfo = {e.value % gameAPI::Building::numBuildingTypes, 0, 1};
        } else if (e.type == Missions::dmCollectTitan || e.type == Missions::dmCollectEnergy) {
            e.eventType = e.type;
            e.eventInfo = {gameAPI::Building::numBuildingTypes, e.value, 0};
        }
    }
    return events;
}

game_logic::profile_data::ProfileData threeEventMissions() {
    game_logic::profile_data::ProfileData profile;
    const struct {
        ms::MissionType type;
        uint32_t required;
    } specs[] = {{ms::dmCollectTitan, 3000}, {ms::dmCollectEnergy, 5000}, {ms::dmAnyBuildingBuildOrUpgrade, 10}};
    for (const auto& s : specs) {
        ms::EventMission* m = profile.add_event_missions();
        m->set_type(s.type);
        m->set_required(s.required);
        m->set_reward(10);
        if (s.type == ms::dmAnyBuildingBuildOrUpgrade) {
            // Wire numbers are the game's type + 1 below 38.
            m->mutable_upgrade_build_info()->set_building_type(
                static_cast<game_logic::builds::BuildingType>(gameAPI::Building::btTitanMine + 1));
            m->mutable_upgrade_build_info()->set_building_level(2);
        }
    }
    return profile;
}

gameAPI::StarBase& benchBase() {
    static game_logic::profile_data::ProfileData profile = [] {
        quv_log_detail::setStandardOutputs(false);
        game_logic::profile_data::ProfileData p;
        p.mutable_star_base()->set_last_uid(0);
        p.mutable_tutorial()->set_complete(true);
        return p;
    }();
    static gameAPI::StarBase base(profile);
    return base;
}

google::protobuf::RepeatedPtrField<ms::MissionLevel> fourMissions() {
    google::protobuf::RepeatedPtrField<ms::MissionLevel> levels;
    const struct {
        ms::MissionLevelType level;
        ms::MissionType type;
        uint32_t required;
    } specs[] = {{ms::simple, ms::dmCollectTitan, 1000},
                 {ms::simple, ms::dmAnyBuildingBuildOrUpgrade, 10},
                 {ms::middle, ms::dmCollectEnergy, 2000},
                 {ms::hard, ms::dmDuelParticipate, 3}};
    for (const auto& s : specs) {
        ms::MissionLevel* m = levels.Add();
        m->set_level(s.level);
        m->mutable_mission()->set_type(s.type);
        m->mutable_mission()->set_required(s.required);
    }
    return levels;
}

void BM_BaseEventsToMissions(benchmark::State& state) {
    const std::vector<BaseEvent> events = baseEvents();
    gameAPI::StarBase& base = benchBase();
    Missions missions(&base);
    EventMissions eventMissions;
    const auto eventProfile = threeEventMissions();
    // The floor: the empty listener called where the base calls the progress.
    bench::EmptyListener empty;
    bench::EmptyListener* listener = &empty;
    benchmark::DoNotOptimize(listener);
    const auto levels = fourMissions();
    bench::Paired paired(state, "empty");
    for (auto _ : state) {
        missions.load(levels, 0);
        eventMissions.load(eventProfile, &base);
        paired.run(
            [&] {
                for (const BaseEvent& e : events) {
                    benchmark::DoNotOptimize(listener);
                    listener->onEvent(e.type, e.value);
                }
                benchmark::ClobberMemory();
            },
            [&] {
                for (const BaseEvent& e : events) {
                    missions.onMissionEvent(e.type, e.value);
                    if (e.eventType) eventMissions.onBuildingEvent(e.eventType, e.eventInfo);
                }
                benchmark::ClobberMemory();
            });
        if (missions.getMission(0)->state != Missions::msComplete || missions.getMission(2)->counter != 2000 ||
            eventMissions.getMission(0)->state != EventMissions::msComplete)
            state.SkipWithError("the missions did not count to their targets");
    }
    paired.report();
}

}  // namespace

BENCHMARK(BM_BaseEventsToMissions)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
