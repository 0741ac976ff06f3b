#pragma once
// Targets that read and write files: the file roots inside the run's working folder, and
// replacing writes that do not wait for the disk (nothing there must outlive a crash).
#include <filesystem>

#include "core/file/durable_writes.h"
#include "core/file/file.h"

namespace fuzz {

inline void useScratchFiles(const char* data, const char* documents) {
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(documents);
    file::Roots roots;
    roots.data = data;
    roots.documents = documents;
    file::init(roots);
    file::setDurableWrites(false);
}

// The shipped data root `data`, with documents, cache and storage in the working folder.
inline void useDataWithScratchFiles(const char* data) {
    for (const char* dir : {"docs", "cache", "storage"}) std::filesystem::create_directories(dir);
    file::Roots roots;
    roots.data = data;
    roots.documents = "docs";
    roots.cache = "cache";
    roots.persistentStorage = "storage";
    file::init(roots);
    file::setDurableWrites(false);
}

}  // namespace fuzz
