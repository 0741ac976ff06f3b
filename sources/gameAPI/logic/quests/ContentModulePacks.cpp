#include "sources/gameAPI/logic/quests/ContentModulePacks.h"

#include "common/content.h"

namespace gameAPI {

bool ContentModulePacks::isDownloaded(const char* pack) { return content::isDownloaded(pack); }
bool ContentModulePacks::isDownloading() { return content::isDownloading(); }

void ContentModulePacks::requestUpdate(const char* pack) {
    const simple_string<128> name(pack);
    content::requestUpdate(&name, 1);
}

void ContentModulePacks::startDownload() { content::startDownload(); }
bool ContentModulePacks::open(const char* pack) { return content::open(pack); }
void ContentModulePacks::close(const char* pack) { content::close(pack); }
void ContentModulePacks::removeContentInfo(const char* pack) { content::removeContentInfo(pack); }
void ContentModulePacks::setPremiumUser(bool premium) { content::setPremiumUser(premium); }

}  // namespace gameAPI
