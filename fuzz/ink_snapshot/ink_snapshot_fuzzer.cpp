// Snapshot blobs against a fixed story: any bytes give valid handles or invalid ones,
// never a read outside the story; a runner they give runs on, and its own snapshot
// loads back. Input that does not start with the blob's magic is taken as save-state
// JSON and wrapped in a correct header, so that the state reader is reached too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/quiet.h"
#include "ink/ink.h"

namespace {

// Choices (once-only, sticky, a thread), a function with a temporary, globals of every
// kind, a list and a divert target.
const char kStory[] =
    R"J({"inkVersion":21,"root":[[{"->":"hub"},["done",{"#n":"g-0"}],null],"done",{"hub":[["^Hub ","ev",{"CNT?":"hub"},)J"
    R"J("out","/ev","\n","thread",{"->":"side"},"ev","str","^Go","/str","/ev",{"*":"hub.0.c-0","flg":20},)J"
    R"J("ev","str","^Stay","/str","/ev",{"*":"hub.0.c-1","flg":4},{"c-0":["ev",{"VAR?":"n"},1,"+",)J"
    R"J({"VAR=":"n","re":true},"/ev","^Gone ","ev",{"f()":"twice"},"out","/ev","\n",{"->":"hub"},{"#f":5}],)J"
    R"J("c-1":["ev",{"VAR?":"items"},{"VAR?":"b"},"+",{"VAR=":"items","re":true},"/ev","^Stayed","\n",)J"
    R"J({"->":"target","var":true},{"#f":5}]}],{"#f":1}],"side":[["ev","str","^Side","/str","/ev",)J"
    R"J({"*":"side.0.c-0","flg":20},{"c-0":["^Sided","\n","end",{"#f":5}]}],null],"twice":[)J"
    R"J(["ev",{"VAR?":"n"},2,"*","/ev",{"temp=":"t"},"ev",{"VAR?":"t"},"/ev","~ret",null],null],)J"
    R"J("global decl":["ev",1,{"VAR=":"n"},0.5,{"VAR=":"f"},"str","^s","/str",{"VAR=":"s"},)J"
    R"J({"list":{"items.a":1}},{"VAR=":"items"},{"^->":"hub"},{"VAR=":"target"},"/ev","end",null]}],)J"
    R"J("listDefs":{"items":{"a":1,"b":2,"c":3}}})J";

ink::Story& story() {
    static ink::Story s = [] {
        std::string compiled;
        if (!ink::compile(kStory, compiled).ok()) abort();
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
    if (size > (1u << 16)) return 0;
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
