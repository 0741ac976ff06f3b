// Any text compiles or is refused with an error; a story that compiles loads, runs a few
// lines and choices without going astray, and the snapshot of a running story loads back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/quiet.h"
#include "ink/ink.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    std::string compiled;
    const ink::CompileResult result = ink::compile(std::string_view(reinterpret_cast<const char*>(data), size), compiled);
    if (!result.ok()) {
        if (!compiled.empty() || result.errors.front().empty()) abort();
        return 0;
    }
    ink::Story story = ink::Story::fromCompiled(compiled);
    if (!story.valid()) abort();  // what compiles must load
    story.setAllowExternalFunctionFallbacks(true);
    ink::Globals globals = story.newGlobals();
    if (!globals.valid()) return 0;
    globals.setSeed(1);
    ink::Runner runner = story.newRunner(globals);
    for (int turn = 0; turn < 4 && runner.valid(); ++turn) {
        for (int line = 0; line < 8 && runner.canContinue(); ++line) {
            runner.getLine();
            for (size_t k = 0; k < runner.numTags(); ++k) runner.getTag(k);
        }
        runner.currentKnotHash();
        const ink::Snapshot saved = runner.createSnapshot();
        if (runner.valid()) {
            if (!saved.valid()) abort();
            ink::Globals g2 = story.newGlobals(saved);
            ink::Runner r2 = story.newRunner(saved, g2);
            if (!g2.valid() || !r2.valid()) abort();  // our own snapshot always loads
        }
        if (runner.numChoices() == 0) break;
        runner.getChoice(0);
        runner.choose(size_t(turn) % runner.numChoices());
    }
    return 0;
}
