#include "lua/private/scriptFiles.h"

#include "core/file/file.h"

namespace script_files {

void* readData(const char* path, uint32_t* size) { return file::readData(file::stData, path, size); }

bool exists(const char* path) { return file::exists(file::stData, path); }

bool isConfinedName(const char* name) { return file::isConfinedName(name); }

const char* dataRoot() {
    static file::Path root;
    if (!file::getFullPath(file::stData, "", root)) return "";
    while (root.size() > 1 && root.endsWith("/")) root.removeLast(1);
    return root.c_str();
}

}  // namespace script_files
