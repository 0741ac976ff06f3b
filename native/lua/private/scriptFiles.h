#pragma once
// The scripting layer's one door to the file layer: scripts are read from the data
// storage, open archives first.

#include <cstdint>

namespace script_files {

// The whole file at `path` (relative to the data storage), or null when it is missing.
// The caller frees the buffer with free().
void* readData(const char* path, uint32_t* size);
bool exists(const char* path);
// False (logged) for a name that would leave its folder.
bool isConfinedName(const char* name);
// Root folder of the data storage, for package.path.
const char* dataRoot();

}  // namespace script_files
