// Outside bytes as the dates progress: the first byte picks what they are (even: the
// progress file "dates_progress" as the device stored it, odd: the server's snapshot
// text), the rest is its body. Whatever the bytes, the readers give values in range, a
// snapshot that does not parse changes nothing, and the snapshot the device makes reads
// again and never carries the account's "sync" record. A broken rule traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/file/file.h"
#include "core/plist/plist.h"
#include "fuzz/support/quiet.h"
#include "fuzz/support/scratch_files.h"
#include "sources/gameAPI/dates/dates_dialog.h"
#include "sources/gameAPI/dates/dates_plist.h"
#include "sources/gameAPI/dates/dates_state.h"

namespace {

namespace dialog = gameAPI::dates::dialog;
namespace state = gameAPI::dates::state;

constexpr const char* kDocuments = "dates_progress_docs";

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "dates progress invariant broken at line %d\n", line);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    fuzz::useScratchFiles(".", kDocuments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* body = reinterpret_cast<const char*>(data) + 1;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    dialog::_dropProgressFile();
    if (data[0] % 2 == 0) {
        file::writeData(file::stDocuments, "dates_progress", body, length, false, false);
        dialog::_dropProgressFile();
    } else {
        file::remove(file::stDocuments, "dates_progress");
        dialog::_dropProgressFile();
        const std::string before = dialog::getStateSnapshot();
        if (!dialog::setStateSnapshot(std::string(body, length))) expect(dialog::getStateSnapshot() == before);
    }
    (void)state::isUnsaved();
    expect(state::getHearts() >= 0);
    (void)dialog::isProgressEmpty();
    const std::string snapshot = dialog::getStateSnapshot();
    plist::Element* root = gameAPI::dates::plist_steps::loadText(snapshot.data(), static_cast<uint32_t>(snapshot.size()));
    expect(root && plist::Elem(root).get("sync").isNull() && plist::Elem(root).get("hearts").isNull());
    delete root;
    expect(dialog::setStateSnapshot(snapshot));
    expect(dialog::getStateSnapshot() == snapshot);
    return 0;
}
