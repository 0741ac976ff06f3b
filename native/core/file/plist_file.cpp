// Saving a property list sits with the file module: it needs both the plist forms and the
// atomic file write.
#include <cstdlib>

#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/plist/plist.h"
#include "core/quv_log.h"

namespace tools {

bool savePlistToFile(const char* path, int storage, const plist::Element* root, bool binary) {
    uint32_t size = 0;
    char* data = root ? plist::save(root, binary, &size) : nullptr;
    if (!data) {
        quv_log(elInfo, __FILE__, "tools::savePlistToFile", 390, "Couldn't prepare plist for save to %s\n",
                path ? path : "");
        return false;
    }
    const bool ok = file::writeData(storage, path, data, size, binary, false);
    std::free(data);
    return ok;
}

}  // namespace tools
