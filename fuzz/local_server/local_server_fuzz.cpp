// The stand-in game server's readers of what comes from outside (stand_in_input.h). The
// kept base never takes a building past its highest level, and what it stores reads back,
// the calendar and the missions whole; a dates state file it cannot read is set aside and
// reported, and each save it takes is written to the file and reads back; a replay is
// served only with a sealed record.
#include <cstddef>
#include <cstdint>

#include "fuzz/local_server/stand_in_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::stand_in::init(KORVESSA_DATA_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::stand_in::run(data, size);
    return 0;
}
