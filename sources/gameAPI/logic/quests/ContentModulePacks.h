#pragma once
// The content module's side of the model's content packs.

#include "sources/gameAPI/logic/ContentPacks.h"

namespace gameAPI {

class ContentModulePacks : public ContentPacks {
public:
    bool isDownloaded(const char* pack) override;
    bool isDownloading() override;
    void requestUpdate(const char* pack) override;
    void startDownload() override;
    bool open(const char* pack) override;
    void close(const char* pack) override;
    void removeContentInfo(const char* pack) override;
    void setPremiumUser(bool premium) override;
};

}  // namespace gameAPI
