#include "ui/page_manager.h"

#include <cstring>

#include "common/config.h"
#include "core/Vary.h"
#include "core/app_state.h"
#include "core/event.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "graphics/Material.h"

namespace page_manager {
namespace {

Page* gCurrentPage = nullptr;
Page* gPageToGo = nullptr;
simple_string<32> gPageNameToGo;
Page::Params gPageToGoParams;
Page::Params gCurrentPageParam;
simple_array<PopupInfo, kMaxPopups> gPopups;
bool gInited = false;

void destroyPage(Page*& page) {
    if (!page) return;
    page->close();
    if (page->mCreator) page->mCreator->destroy(page);
    else delete page;
    page = nullptr;
}

void dropPopup(PopupInfo info, bool tell) {
    const std::string name = info.page ? info.page->getName() : "";
    destroyPage(info.page);
    if (tell && info.listener) info.listener->onPopupClosed(name.c_str(), *info.param);
    delete info.param;
}

void closeAllPopupsSilently() {
    while (!gPopups.empty()) {
        PopupInfo info = gPopups[gPopups.size() - 1];
        gPopups.pop();
        dropPopup(info, false);
    }
}

bool hasTouchPoint(const InputEvent& e) { return e.numPoints > 0; }

}  // namespace

void init() {
    if (QUV_CHECK(gDefaultManager)) gDefaultManager->addHandler(&update, ENGINE_VARY_APP_QUEUE);
    EventManager::instance()->registerCallback(EVENT_INPUT, &onEvent);
    EventManager::instance()->registerCallback(EVENT_BACK_KEY, &onEvent);
    Page::atlasRegistry().clear();
    gInited = true;
}

void shutdown() {
    if (gDefaultManager) gDefaultManager->removeHandler(&update);
    EventManager::instance()->unregisterListener(EVENT_BACK_KEY, nullptr, &onEvent);
    EventManager::instance()->unregisterListener(EVENT_INPUT, nullptr, &onEvent);
    closeAllPopupsSilently();
    destroyPage(gCurrentPage);
    destroyPage(gPageToGo);
    gPageNameToGo.clear();
    gPageToGoParams.clear();
    gCurrentPageParam.clear();
    for (Page::AtlasInfo& ai : Page::atlasRegistry()) {
        if (ai.appliedUseCount > 0) Material::unloadAtlas(ai.name.c_str());
        QUV_ASSERT(ai.wantedUseCount <= 0);
    }
    Page::atlasRegistry().clear();
    gInited = false;
}

bool isInited() { return gInited; }

Page* createPage(const char* name) {
    PageCreator* creator = PagePrerequisites::get(name);
    if (!creator) {
        QUV_LOG_ERROR("Error: Couldn't create page by name %s\n", name ? name : "");
        return nullptr;
    }
    Page* page = creator->create();
    if (!page) return nullptr;
    page->mCreator = creator;
    if (const uint64_t mask = page->getConfigsToApply()) config::processDownloaded(mask);
    return page;
}

void gotoPage(const char* name, Page::Params& params) {
    if (!(name && *name && strlen(name) < gPageNameToGo.capacity - 1))
        QUV_ASSERT_AT(__FILE__, __LINE__, "name && *name && strlen(name) < gPageNameToGo.maxLength()");
    gPageNameToGo.clear();
    if (name) gPageNameToGo.append(name, static_cast<unsigned>(std::min<size_t>(strlen(name), gPageNameToGo.capacity - 1)));
    gPageToGoParams = params;
    params.clear();
}

void update(float dt) {
    if (!gPageNameToGo.empty()) {
        if (gPageToGo) QUV_ASSERT(!gPageToGo);
        if (app::isActive()) {
            closeAllPopupsSilently();
            destroyPage(gCurrentPage);
            gCurrentPageParam = gPageToGoParams;
            gPageToGo = createPage(gPageNameToGo.c_str());
            if (gPageToGo && !gPageToGo->init(gPageToGoParams)) destroyPage(gPageToGo);
            gPageNameToGo.clear();
            gPageToGoParams.clear();
        }
    }
    if (gPageToGo) {
        destroyPage(gCurrentPage);
        gCurrentPage = gPageToGo;
        gPageToGo = nullptr;
    }
    bool blocked = false;
    for (int i = static_cast<int>(gPopups.size()) - 1; i >= 0 && !blocked; --i) {
        if (static_cast<unsigned>(i) >= gPopups.size()) continue;  // an update closed popups
        PopupInfo info = gPopups[static_cast<unsigned>(i)];
        info.page->update(dt);
        blocked = info.blocksBelow;
    }
    if (!blocked && gCurrentPage) gCurrentPage->update(dt);
    // The notification queue is not part of this build: nothing is offered to the pages.
}

void showPopup(Page::Params& params, bool blocksBelow, PopupListener* listener) {
    if (!gPopups.canAdd()) {
        QUV_ASSERT(gPopups.canAdd());
        params.clear();
        return;
    }
    Page* page = createPage("PopupPage");
    if (!page) {
        QUV_LOG_ERROR("Fail to create page with name '%s'!  Do you forget to register it or may be cpp is not in project?\n",
                      "PopupPage");
        QUV_ASSERT(!"Fail to create popup page! Do you forget to register it or may be cpp is not in project?");
        params.clear();
        return;
    }
    gPopups.add(PopupInfo{page, blocksBelow, listener, new Page::Params()});
    page->init(params);
    params.clear();
}

void closeTopPopup(bool all, bool silent) {
    while (!gPopups.empty()) {
        PopupInfo info = gPopups[gPopups.size() - 1];
        gPopups.pop();
        dropPopup(info, !silent);
        if (!all) break;
    }
}

void closePopup(const UIElement* rootElement) {
    if (!rootElement || gPopups.empty()) return;
    for (unsigned i = 0; i < gPopups.size(); ++i) {
        Page* page = gPopups[i].page;
        if (page->getRoot() == rootElement) {
            for (int j = static_cast<int>(gPopups.size()) - 1; j >= 0; --j) {
                if (gPopups[static_cast<unsigned>(j)].page != page) continue;
                PopupInfo info = gPopups[static_cast<unsigned>(j)];
                gPopups.removeAt(static_cast<unsigned>(j));
                dropPopup(info, true);
                return;
            }
        }
    }
}

Page* getTopPage() {
    if (!gPopups.empty()) return gPopups[gPopups.size() - 1].page;
    return gPageToGo ? gPageToGo : gCurrentPage;
}
Page* getCurrentPage() { return gCurrentPage; }
Page* getPageToGo() { return gPageToGo; }
Page* getBasePage() { return gPageToGo ? gPageToGo : gCurrentPage; }
const char* getPageNameToGo() { return gPageNameToGo.c_str(); }
const Page::Params& getPendingParams() { return gPageToGoParams; }
const Page::Params& getCurrentPageParam() { return gCurrentPageParam; }
unsigned getNumPopups() { return gPopups.size(); }
const PopupInfo& getPopup(unsigned index) { return gPopups[index]; }

void onEvent(uint8_t id, void* data) {
    if (id == EVENT_INPUT) {
        if (!data) return;
        const InputEvent& e = *static_cast<const InputEvent*>(data);
        if (!hasTouchPoint(e) && (e.kind == app::ikPressBegan || e.kind == app::ikMoved || e.kind == app::ikPressEnded))
            return;
        Page* target = gPopups.empty() ? gCurrentPage : gPopups[gPopups.size() - 1].page;
        if (target && target->acceptsInput()) target->onInput(e);
    } else if (id == EVENT_BACK_KEY) {
        Page* target = getTopPage();
        if (target && target->acceptsInput()) target->onBack();
    }
}

}  // namespace page_manager
