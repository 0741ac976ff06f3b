#pragma once
// The downloadable content packs the model uses (the quests' pictures and texts): whether
// one is on disk, its download, opening and removal. The root installs the content
// module's side once; the null side has nothing downloaded and downloads nothing, so the
// model runs headless in tests, benchmarks and tools.

namespace gameAPI {

class ContentPacks {
public:
    virtual ~ContentPacks() = default;
    virtual bool isDownloaded(const char* pack) = 0;
    // Any pack is downloading.
    virtual bool isDownloading() = 0;
    // Asks the server for the pack; the answer comes as the content request's event.
    virtual void requestUpdate(const char* pack) = 0;
    // Downloads what the answers asked for.
    virtual void startDownload() = 0;
    // False when the pack could not be opened.
    virtual bool open(const char* pack) = 0;
    virtual void close(const char* pack) = 0;
    // Forgets the pack's record (its archive is the caller's to remove).
    virtual void removeContentInfo(const char* pack) = 0;
    // Premium players download from their own list.
    virtual void setPremiumUser(bool premium) = 0;
};

// Open for stand-ins that answer only some of the calls.
class NullContentPacks : public ContentPacks {
public:
    bool isDownloaded(const char*) override { return false; }
    bool isDownloading() override { return false; }
    void requestUpdate(const char*) override {}
    void startDownload() override {}
    bool open(const char*) override { return false; }
    void close(const char*) override {}
    void removeContentInfo(const char*) override {}
    void setPremiumUser(bool) override {}
};

// Null puts the null side back.
void setContentPacks(ContentPacks* packs);
ContentPacks& contentPacks();

}  // namespace gameAPI
