#pragma once
// Per-frame timing of named scopes in a tree below one chosen root, a report table made
// twice a second, and free statistics lines that modules append during the frame. The
// overlay text is drawn through hooks that the application installs.

#include <cstdint>

#include "core/containers/simple_string.h"

namespace profiler {

struct Node {
    // Registers the scope on first use (a static object per scope).
    explicit Node(const char* name);
    const char* name;
    double total = 0.0;  // milliseconds this frame
    int calls = 0;
    Node* parent = nullptr;
    float history[8] = {};
    uint8_t historyIndex = 0;
};

class ScopeTimer {
public:
    explicit ScopeTimer(Node& node);
    ~ScopeTimer();
    ScopeTimer(const ScopeTimer&) = delete;
    ScopeTimer& operator=(const ScopeTimer&) = delete;

private:
    Node& mNode;
    int64_t mStart;
};

struct Row {
    simple_string<64> name;
    int calls = 0;
    float msecPerCall = 0.f;
    float percent = 0.f;
};

// The overlay: a text sprite made of a text at a position (its height returned), released,
// shown or hidden; and whether the application is in the foreground.
struct OverlayHooks {
    void* (*createText)(const char* text, float x, float y, float* outHeight) = nullptr;
    void (*release)(void* sprite) = nullptr;
    void (*setVisible)(void* sprite, bool visible) = nullptr;
    bool (*isForeground)() = nullptr;
};
void setOverlayHooks(const OverlayHooks& hooks);

Node* getNode(const char* name);
bool setRoot(const char* name);
void frameStart();
void update();
// Appends to the report or the statistics text, never past its 2,048 bytes.
void _appendf(char* text, int* length, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Appends a line to this frame's statistics text.
void appendStat(const char* format, ...) __attribute__((format(printf, 1, 2)));

void setDisplay(bool on, float x, float y);
bool isDisplayed();
int getNumRows();
const Row& getRow(int i);
int getSelectedRow();
void setSelectedRow(int row);
// The text of the last report, kept until the next one.
const char* getLastReport();
// Test and shutdown support: the overlay sprites released, the texts, the pending root
// and the counters cleared.
void shutdown();
// The frame time source; the default reads the engine clock.
void setClock(int64_t (*ticks)(), int64_t (*frequency)());

class StatId {
public:
    explicit StatId(const char* group);
    int id() const { return mId; }

private:
    int mId;
};
int getStatId(const char* group);
int getNumStatGroups();

}  // namespace profiler
