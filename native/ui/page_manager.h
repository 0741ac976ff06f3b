#pragma once
// Owner of the open pages: one base page, at most eight popups over it and a pending
// request to replace the base page, performed by the next update (so that a page never
// destroys itself from inside its own callbacks).

#include <cstdint>

#include "core/containers/simple_array.h"
#include "ui/Page.h"

namespace page_manager {

class PopupListener {
public:
    virtual ~PopupListener() = default;
    virtual void onPopupClosed(const char* name, const Page::Params& params) = 0;
};

struct PopupInfo {
    Page* page = nullptr;
    bool blocksBelow = false;
    PopupListener* listener = nullptr;
    Page::Params* param = nullptr;  // created empty, stays empty
};
constexpr unsigned kMaxPopups = 8;

void init();
void shutdown();
bool isInited();
void update(float dt);
void onEvent(uint8_t id, void* data);

Page* createPage(const char* name);
// Records the request; `params` is taken over (left empty).
void gotoPage(const char* name, Page::Params& params);
void showPopup(Page::Params& params, bool blocksBelow, PopupListener* listener);
void closeTopPopup(bool all, bool silent);
void closePopup(const UIElement* rootElement);
Page* getTopPage();
Page* getCurrentPage();
Page* getPageToGo();
// The base page: the one being opened this frame, else the current one.
Page* getBasePage();
const char* getPageNameToGo();
const Page::Params& getPendingParams();
const Page::Params& getCurrentPageParam();
unsigned getNumPopups();
const PopupInfo& getPopup(unsigned index);  // 0 is the bottom

}  // namespace page_manager
