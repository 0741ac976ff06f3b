#pragma once
// Pages (one screen: the base page or a popup) and the factories that make them by
// kind name. Page keeps the shared bookkeeping of texture atlases the open pages use.

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/containers/uni_param.h"
#include "core/input_event.h"

class PageCreator;
class UIElement;
using InputEvent = app::InputEvent;

// The opening parameters of a script-driven page, carried in a UniParam<1024>.
struct PageInitParams {
    simple_string<128> scriptFile;
    int32_t layer = 0;
    int32_t initType = -1;
    simple_string<64> textParam1;
    int32_t intParam = 0;
    simple_string<64> textParam2;
    bool withPhantomArmy = false;
};

class Page {
public:
    using Params = UniParam<1024>;

    Page() = default;
    virtual bool init(const Params& params);
    virtual ~Page() = default;
    virtual void close();
    virtual bool isPopup() const { return false; }
    virtual void update(float) {}
    virtual void onInput(const InputEvent&) {}
    virtual void onBack() {}
    virtual bool acceptsInput() const { return true; }
    virtual std::vector<std::string> getAtlases() const { return {}; }
    virtual bool findAtlasPath(const char* name, simple_string<512>& path) const;
    virtual uint64_t getConfigsToApply() const { return 0; }
    virtual bool showNotification(const char*) { return false; }
    // The page's root element, for pages that build one.
    virtual UIElement* getRoot() const { return nullptr; }

    const char* getName() const;
    PageCreator* mCreator = nullptr;

    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // The atlas-use registry shared by all pages.
    struct AtlasInfo {
        std::string name;
        std::string path;
        int32_t appliedUseCount = 0;
        int32_t wantedUseCount = 0;
    };
    static std::vector<AtlasInfo>& atlasRegistry();
};

class PageCreator {
public:
    explicit PageCreator(const char* name) : name(name) {}
    virtual ~PageCreator() = default;
    virtual const std::string& getName() const { return name; }
    virtual Page* create() = 0;
    virtual void destroy(Page* page) { delete page; }
    virtual Page::Params emptyParams() const { return {}; }

    std::string name;
};

// Registry of page creators, filled at start-up; look-ups by exact name, first match.
class PagePrerequisites {
public:
    static PagePrerequisites& instance();
    static void add(PageCreator* creator);
    static PageCreator* get(const char* name);
    static unsigned getNum();

private:
    simple_array<PageCreator*, 256> mCreators;
};
