#include "tests/support/GameFiles.h"

#include <string>

#include "common/config.h"
#include "core/Vary.h"
#include "core/file/file.h"
#include "tests/support/ScratchFolder.h"

namespace test {

TestFiles startTestFiles(const char* data, unsigned folders) {
    TestFiles files;
    files.folder = scratchFolder();
    files.documents = freshFolder(files.folder / "documents");
    if (folders & tfStorage) files.storage = freshFolder(files.folder / "storage");
    if (folders & tfCache) files.cache = freshFolder(files.folder / "cache");
    if (folders & tfData)
        files.data = freshFolder(files.folder / "data");
    else
        files.data = data ? data : file::Roots().data;
    // The roots are copied by the file module: the strings need not outlive the call.
    const std::string documents = files.documents.string(), storage = files.storage.string(),
                      cache = files.cache.string(), dataRoot = files.data.string();
    file::Roots roots;
    roots.data = dataRoot.c_str();
    roots.documents = documents.c_str();
    if (!storage.empty()) roots.persistentStorage = storage.c_str();
    if (!cache.empty()) roots.cache = cache.c_str();
    if (folders & tfLocalData) roots.local = dataRoot.c_str();
    file::init(roots);
    return files;
}

TestFiles startGameFiles(const char* dataDir) {
    QueueParams root;
    root.capacity = 16;
    root.name = "VARY_ROOT_QUEUE";
    gDefaultManager->createQueue(VARY_ROOT_QUEUE, &root);
    TestFiles files = startTestFiles(dataDir, tfStorage | tfCache);
    config::init();
    return files;
}

void stopGameFiles() {
    config::shutdown();
    file::shutdown();
}

}  // namespace test
