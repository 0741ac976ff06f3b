// Outside bytes as the record of a replay from the server, played by our own battle
// scripts on a star base of sixty buildings, headless: the attack log decodes the record
// and the game's replay listener (set up by the scripts) drives the battle's units,
// heroes, towers and technologies with it. Whatever the bytes: the battle steps to the
// end of its time without a script error, brings in no more units than the army holds,
// the towers stay passive exactly while the listener is attached, and the listener goes
// once the record ends. A broken rule traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/support/quiet_protobuf.h"
#include "sources/gameplay/battle/replay_bridge.h"
#include "tests/sources/gameplay/bindings/scripted/ScriptedBattle.h"

namespace {

constexpr int32_t kUnitsPerGroup = 3;
constexpr int32_t kUnitGroups = 10;
constexpr int32_t kSeconds = 12;
constexpr float kFrame = 0.1f;

scripted_battle::DataPaths gPaths;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "replay listener rule broken at line %d\n", line);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    gPaths = scripted_battle::replayData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 16)) return 0;
    scripted_battle::Plan plan;
    plan.replay.assign(reinterpret_cast<const char*>(data), size);
    plan.units = kUnitsPerGroup;
    plan.seconds = kSeconds;
    plan.stepHashes = false;
    {
        scripted_battle::Battle battle(gPaths, plan);
        // A record the log refuses never starts a battle.
        if (!battle.ready()) return 0;
        bool ended = false;
        for (int frame = 0; frame < static_cast<int>(kSeconds / kFrame); ++frame) {
            battle.frame(kFrame);
            expect(gIsReplayPlaying == (gameAPI::gAttackListener != nullptr));
            // Once the record has ended its listener is gone and stays gone.
            if (ended) expect(gameAPI::gAttackListener == nullptr);
            ended = ended || gameAPI::gAttackListener == nullptr;
        }
        const scripted_battle::Outcome outcome = battle.outcome();
        expect(outcome.scriptErrors == 0);
        expect(outcome.attackers >= 0 && outcome.attackers <= kUnitsPerGroup * kUnitGroups + 3);
        expect(outcome.unitsAlive <= outcome.attackers);
    }
    replay_bridge::shutdownReplayListener();
    expect(gameAPI::gAttackListener == nullptr && !gIsReplayPlaying);
    return 0;
}
