#include "scriptFiles.h"

#include <cstddef>

// The file layer is not part of the build yet: until it is, no script file is found.
namespace script_files {

void* readData(const char*, uint32_t* size) {
    if (size) *size = 0;
    return nullptr;
}

bool exists(const char*) { return false; }

const char* dataRoot() { return "../data"; }

}  // namespace script_files
