#include "tests/support/GameFiles.h"

#include "common/config.h"
#include "core/Vary.h"
#include "core/file/file.h"
#include "tests/support/ScratchFolder.h"

namespace test {

void startGameFiles(const char* dataDir) {
    QueueParams root;
    root.capacity = 16;
    root.name = "VARY_ROOT_QUEUE";
    gDefaultManager->createQueue(VARY_ROOT_QUEUE, &root);
    freshFolder("cache");
    freshFolder("storage");
    freshFolder("documents");
    file::Roots roots;
    roots.data = dataDir;
    file::init(roots);
    config::init();
}

void stopGameFiles() {
    config::shutdown();
    file::shutdown();
}

}  // namespace test
