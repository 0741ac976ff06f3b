#pragma once
// A whole battle fought by our own battle scripts (data/scripts/battle) on a real script
// state, headless: a star base of about sixty buildings with towers, units, heroes and
// technologies brought in at set battle times, stepped by battle::Runner. The scripts'
// state joins every step's hash. Used by the tests and the benchmarks alike, so it holds
// no test framework.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FrameSchedules.h"

namespace scripted_battle {

struct Plan {
    uint64_t seed = 20261214;
    int32_t units = 120;
    int32_t heroes = 3;
    bool technologies = true;
    // Battle seconds compared (and run) by `run`.
    int32_t seconds = 40;
    // The units arrive over this many battle seconds from 0.5 s on.
    double arrival = 18.0;
    // Whether the runner keeps every step's hash (timed runs that compare none may not).
    bool stepHashes = true;
    // Whether the scripts' state joins the step hash. It is this fixture's own (a pass over
    // every twin in script), so a timed run leaves it out to time the battle's hash alone.
    bool scriptDigest = true;
    // The attack is recorded in the star base's attack log as the session records it (the
    // spawns by army group, the battle's own events through its recorders) and sealed at
    // `seconds`; Outcome::record holds the bytes.
    bool record = false;
    // When set, the base is entered as the replay of this record, which drives the battle
    // in place of the scheduled attack.
    std::string replay;
    // When set, the star base is built from this server answer (a serialized ProfileData:
    // the base to attack with its attack-mode data, or a replay with its record) and the
    // attack session runs its own flow: the caller takes it through preview, battle and
    // finish, and from the session's battle on every step moves its log and timer. With
    // `record`, the scheduled spawns are written into the session's log; a replay answer
    // plays its record in place of the schedule.
    std::string answer;
};

// What a battle leaves after its compared steps.
struct Outcome {
    std::vector<uint64_t> hashes;
    int32_t objects = -1;
    int32_t unitsAlive = -1;
    // Buildings and towers given twins; the base's buildings with a footprint.
    int32_t buildings = 0, towers = 0, baseBuildings = 0;
    // The scripts' counts (BattleScripts.stats).
    int32_t unitHits = 0, buildingHits = 0, buildingsDestroyed = 0, unitsKilled = 0, abilities = 0, techHits = 0,
            heals = 0;
    int32_t technologies = 0;  // technology map objects made
    int32_t scriptErrors = 0;
    // What a record carries: the health percent of each of the base's buildings (in the
    // base's order), the percent of them destroyed, the units and heroes brought in and
    // the whole seconds the battle timer showed last while the battle ran.
    std::vector<int32_t> healthPercents;
    int32_t destroyedPercent = 0;
    int32_t attackers = 0;
    int32_t battleTimer = 0;
    // A recorded battle's sealed record.
    std::string record;
    bool operator==(const Outcome&) const = default;
};

// Frame lengths in seconds by frame number.
using test::Frames;
using test::fixedRate;
using test::jittered;

// Paths of the data the battle reads: the repository's data folder, tests/data/battle and
// the star base fixture's documents and own base record.
struct DataPaths {
    std::string data;         // the client's data root (scripts, configs)
    std::string battle;       // tests/data/battle
    std::string starbase;     // tests/data/starbase (its "full" documents)
    std::string ownBaseBin;   // own_base.bin made from tests/data/starbase/own_base.txtpb
};

// The base the battle is fought on: the star base fixture's own base with the battle's
// buildings. Empty after a logged error.
std::string battleBase(const DataPaths& paths);

// The repository's data, with the star base's script classes registered once (a replayed
// building reads its health through them): what a recorded or replayed battle needs.
DataPaths replayData();

class World;

// One battle with its world (documents, star base, script state, runner); one at a time.
class Battle {
public:
    Battle(const DataPaths& paths, const Plan& plan);
    ~Battle();
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // False after a logged error (a missing document, script or base).
    bool ready() const;
    // One frame of dt seconds; the steps run.
    int32_t frame(float dt);
    uint64_t stepCount() const;
    // Whether the attack session is out of its battle (a replay: its record has played out).
    bool finished() const;
    const std::vector<uint64_t>& stepHashes() const;
    // The state now.
    Outcome outcome() const;
    // Runs `call` before the first step that starts at or after battle time `time`.
    void at(double time, std::function<void()> call);

private:
    std::unique_ptr<World> mWorld;
};

// Runs a battle of `plan` at `frames` for plan.seconds; the hashes of its first
// plan.seconds x 30 steps and the state after them.
Outcome run(const DataPaths& paths, const Plan& plan, const Frames& frames);

// The golden file: one hash a line ("step <n> <hash as 16 hex digits>"), every
// `every` steps and the last one.
std::string goldenText(const std::vector<uint64_t>& hashes, size_t every);

}  // namespace scripted_battle
