// Snapshot blobs against a fixed story: any bytes give valid handles or invalid ones,
// never a read outside the story; a runner they give runs on, and its own snapshot
// loads back. Input that does not start with the blob's magic is taken as save-state
// JSON and wrapped in a correct header, so that the state reader is reached too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/ink_story.h"
#include "fuzz/support/quiet.h"
#include "ink/ink.h"

namespace {

ink::Story& story() {
    static ink::Story s = [] {
        std::string compiled;
        if (!ink::compile(fuzz::kInkStory, compiled).ok()) abort();
        return ink::Story::fromCompiled(std::move(compiled));
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    ink::Story& s = story();
    const ink::Snapshot snapshot =
        size >= 4 && std::memcmp(data, "INKS", 4) == 0
            ? ink::Snapshot::fromBytes(data, size)
            : ink::Snapshot::fromStateJson(s, std::string_view(reinterpret_cast<const char*>(data), size));
    ink::Globals globals = s.newGlobals(snapshot);
    if (!globals.valid()) return 0;
    globals.lookup("n");
    globals.lookup("items");
    ink::Runner runner = s.newRunner(snapshot, globals);
    if (!runner.valid()) return 0;
    for (int turn = 0; turn < 3 && runner.valid(); ++turn) {
        for (int line = 0; line < 6 && runner.canContinue(); ++line) runner.getLine();
        runner.currentKnotHash();
        const ink::Snapshot again = runner.createSnapshot();
        if (runner.valid()) {
            ink::Globals g2 = s.newGlobals(again);
            if (!g2.valid() || !s.newRunner(again, g2).valid()) abort();
        }
        if (runner.numChoices() == 0) break;
        runner.choose(size_t(turn) % runner.numChoices());
    }
    runner.moveToKnot(ink::hashName("hub"));
    runner.getLine();
    return 0;
}
