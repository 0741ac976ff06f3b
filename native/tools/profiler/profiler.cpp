#include "tools/profiler/profiler.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/containers/simple_array.h"
#include "core/prerequisites.h"
#include "core/quv_time.h"

namespace profiler {
namespace {

// Nodes register during static initialisation of other files: the list must exist first.
simple_array<Node*, 256>& nodes() {
    static simple_array<Node*, 256> list;
    return list;
}
Node* gRoot = nullptr;
simple_string<64> gPendingRoot;
Node* gCurrent = nullptr;
bool gProfiling = false;
simple_array<Row, 32> gRows;
int gSelectedRow = 0;
float gFrameRates[8] = {};
int gFrameRateIndex = 0;
float gReportCountdown = 0.5f;
char gProfilerStr[2048];
int gProfilerLen = 0;
char gStatStr[2048];
int gStatLen = 0;
char gLastReport[2048];
void* gReportSprite = nullptr;
float gReportHeight = 0.f;
void* gStatSprite = nullptr;
bool gDisplay = false;
float gOverlay[2] = {0.f, 0.f};
bool gFrameOpen = false;
simple_array<simple_string<64>, 64>& statGroups() {
    static simple_array<simple_string<64>, 64> list;
    return list;
}
OverlayHooks gHooks;
int64_t gPrevTick = 0;
int64_t (*gTicks)() = nullptr;
int64_t (*gFrequency)() = nullptr;

int64_t ticks() { return gTicks ? gTicks() : int64_t(quv_time::getTicks()); }
int64_t frequency() { return gFrequency ? gFrequency() : int64_t(quv_time::getFrequency()); }
double ticksToMs(int64_t t) {
    const int64_t f = frequency();
    return f > 0 ? double(t) * 1000.0 / double(f) : 0.0;
}

void appendv(char* text, int* length, const char* format, va_list args) {
    const int cap = int(sizeof gProfilerStr);
    const int bufLen = *length;
    const int res = bufLen < cap ? vsnprintf(text + bufLen, size_t(cap - bufLen), format, args) : -1;
    if (!QUV_CHECK(res >= 0 && bufLen + res < ARR_SZ(gProfilerStr) - 2)) {
        text[bufLen < cap ? bufLen : cap - 1] = 0;  // the text stays as it was
        return;
    }
    *length = bufLen + res;
}

void releaseSprite(void*& sprite) {
    if (sprite && gHooks.release) gHooks.release(sprite);
    sprite = nullptr;
}

bool foreground() { return !gHooks.isForeground || gHooks.isForeground(); }

void makeReport(double frameMs) {
    gRows.clear();
    if (gRoot && gRoot->calls > 0) {
        Row& r = gRows.add();
        r.name = gRoot->name;
        r.calls = gRoot->calls;
        r.msecPerCall = float(gRoot->total / gRoot->calls);
        r.percent = frameMs > 0 ? float(gRoot->total / frameMs * 100.0) : 0.f;
        for (Node* n : nodes()) {
            if (n->parent != gRoot || n == gRoot || !gRows.canAdd()) continue;
            Row& c = gRows.add();
            c.name = n->name;
            c.calls = n->calls;
            // A child not entered this frame keeps its row, at zero rather than 0 / 0.
            c.msecPerCall = n->calls > 0 ? float(n->total / n->calls) : 0.f;
            c.percent = gRoot->total > 0 ? float(n->total / gRoot->total * 100.0) : 0.f;
        }
    }
    if (gSelectedRow >= int(gRows.size())) gSelectedRow = gRows.size() ? int(gRows.size()) - 1 : 0;
    float fps = 0.f;
    for (float f : gFrameRates) fps += f;
    gProfilerLen = 0;
    gProfilerStr[0] = 0;
    _appendf(gProfilerStr, &gProfilerLen, "FPS %4.1f\n", double(fps / 8.f));
    if (gDisplay && gRows.size()) {
        _appendf(gProfilerStr, &gProfilerLen, "                  name          calls     msec        %%\n");
        for (unsigned i = 0; i < gRows.size(); ++i) {
            const Row& r = gRows[i];
            const char* mark = int(i) == gSelectedRow ? ">>" : "  ";
            const int pct = int(r.percent + 0.5f);
            if (i == 0)
                _appendf(gProfilerStr, &gProfilerLen, "%2s%20s (root)    %4d     %4.3f     %4d\n", mark, r.name.c_str(),
                         r.calls, double(r.msecPerCall), pct);
            else
                _appendf(gProfilerStr, &gProfilerLen, "%2s%20s           %4d     %4.3f     %4d\n", mark, r.name.c_str(),
                         r.calls, double(r.msecPerCall), pct);
        }
    }
    memcpy(gLastReport, gProfilerStr, size_t(gProfilerLen) + 1);
    releaseSprite(gReportSprite);
    gReportHeight = 0.f;
    if (gProfilerLen > 0 && foreground() && gHooks.createText)
        gReportSprite = gHooks.createText(gProfilerStr, gOverlay[0], gOverlay[1], &gReportHeight);
    gProfilerLen = 0;
    gProfilerStr[0] = 0;
}

}  // namespace

Node::Node(const char* n) : name(n) {
    if (!QUV_CHECK(getNode(n) == nullptr)) return;  // node with this name already exists!
    if (QUV_CHECK(nodes().canAdd())) nodes().add() = this;
}

ScopeTimer::ScopeTimer(Node& node) : mNode(node) {
    if (&node == gRoot) gProfiling = true;
    mStart = ticks();
    node.parent = gCurrent;
    gCurrent = &node;
}

ScopeTimer::~ScopeTimer() {
    if (gProfiling) {
        mNode.total += ticksToMs(ticks() - mStart);
        ++mNode.calls;
    }
    gCurrent = mNode.parent;
    if (&mNode == gRoot) gProfiling = false;
}

void setOverlayHooks(const OverlayHooks& hooks) { gHooks = hooks; }

Node* getNode(const char* name) {
    if (!name) return nullptr;
    for (Node* n : nodes())
        if (strcmp(n->name, name) == 0) return n;
    return nullptr;
}

bool setRoot(const char* name) {
    gRoot = getNode(name);
    if (!gRoot) gPendingRoot = name ? name : "";
    else gPendingRoot = "";
    gSelectedRow = 0;
    return gRoot != nullptr;
}

void frameStart() {
    if (gPendingRoot.length() > 0) setRoot(gPendingRoot.c_str());
    gFrameOpen = true;
    if (gRoot) {
        for (Node* n : nodes()) {
            n->total = 0.0;
            n->calls = 0;
        }
    }
}

void update() {
    if (gRoot) {
        for (Node* n : nodes()) {
            n->history[n->historyIndex] = float(n->total);
            n->historyIndex = uint8_t((n->historyIndex + 1) % 8);
        }
    }
    const int64_t now = ticks();
    const double frameMs = gPrevTick ? ticksToMs(now - gPrevTick) : 0.0;
    gPrevTick = now;
    if (frameMs > 0.1) {
        gFrameRates[gFrameRateIndex] = float(1000.0 / frameMs);
        gFrameRateIndex = (gFrameRateIndex + 1) % 8;
    }
    gReportCountdown -= float(frameMs / 1000.0);
    if (gReportCountdown <= 0.f) {
        makeReport(frameMs);
        gReportCountdown = 0.5f;
    }
    if (gDisplay) {
        releaseSprite(gStatSprite);
        // The statistics go below the report.
        if (gStatLen > 0 && foreground() && gHooks.createText)
            gStatSprite = gHooks.createText(gStatStr, gOverlay[0], gOverlay[1] + gReportHeight, nullptr);
    }
    gStatLen = 0;
    gStatStr[0] = 0;
    if (gStatSprite && gHooks.setVisible) gHooks.setVisible(gStatSprite, gDisplay);
    gFrameOpen = false;
}

void _appendf(char* text, int* length, const char* format, ...) {
    va_list args;
    va_start(args, format);
    appendv(text, length, format, args);
    va_end(args);
}

void appendStat(const char* format, ...) {
    if (!gFrameOpen) return;
    va_list args;
    va_start(args, format);
    appendv(gStatStr, &gStatLen, format, args);
    va_end(args);
}

void setDisplay(bool on, float x, float y) {
    gDisplay = on;
    gOverlay[0] = x;
    gOverlay[1] = y;
}
bool isDisplayed() { return gDisplay; }
int getNumRows() { return int(gRows.size()); }
const Row& getRow(int i) { return gRows[unsigned(i)]; }
int getSelectedRow() { return gSelectedRow; }
void setSelectedRow(int row) { gSelectedRow = row; }
const char* getLastReport() { return gLastReport; }

void shutdown() {
    releaseSprite(gReportSprite);
    releaseSprite(gStatSprite);
    gProfilerLen = gStatLen = 0;
    gProfilerStr[0] = gStatStr[0] = gLastReport[0] = 0;
    gPendingRoot = "";
    gRoot = nullptr;
    gCurrent = nullptr;
    gProfiling = false;
    gRows.clear();
    gSelectedRow = 0;
    for (float& f : gFrameRates) f = 0.f;
    gFrameRateIndex = 0;
    gReportCountdown = 0.5f;
    gPrevTick = 0;
    for (Node* n : nodes()) {
        n->total = 0.0;
        n->calls = 0;
    }
}

void setClock(int64_t (*t)(), int64_t (*f)()) {
    gTicks = t;
    gFrequency = f;
}

int getStatId(const char* group) {
    if (!group) return -1;
    for (unsigned i = 0; i < statGroups().size(); ++i)
        if (strcmp(statGroups()[i].c_str(), group) == 0) return int(i);
    return -1;
}
int getNumStatGroups() { return int(statGroups().size()); }

StatId::StatId(const char* group) : mId(-1) {
    if (!QUV_CHECK(group && *group && getStatId(group) == -1)) return;
    if (!QUV_CHECK(statGroups().canAdd())) return;
    statGroups().add() = group;
    mId = int(statGroups().size()) - 1;
}

}  // namespace profiler
