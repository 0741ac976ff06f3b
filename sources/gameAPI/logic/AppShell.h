#pragma once
// What the model asks of the app around the game: a restart of the whole game (the client
// no longer trusts its copy of the state) and whether the game has just (re)started, the
// platform's share of a link and the music's pause while a video ad shows. The root
// installs the app's side once; the null side does none of it, so the model runs headless.

#include <functional>
#include <string>

namespace gameAPI {

class AppShell {
public:
    using ShareDone = std::function<void(bool success, const std::string& answer)>;
    virtual ~AppShell() = default;
    // The restart runs later, from the update queue.
    virtual void scheduleRestart() = 0;
    // The one-shot fresh-start flag, raised at the game's start and before each restart:
    // true for the first base that takes it.
    virtual bool takeFreshStart() = 0;
    // Shares `url` with `text`, then `done`(success, answer); false when the app cannot
    // share, and `done` never runs.
    virtual bool share(const char* url, const char* text, ShareDone done) = 0;
    // The ad's completion resumes it.
    virtual void pauseMusic() = 0;
};

// Open for stand-ins that answer only some of the calls.
class NullAppShell : public AppShell {
public:
    void scheduleRestart() override {}
    bool takeFreshStart() override { return false; }
    bool share(const char*, const char*, ShareDone) override { return false; }
    void pauseMusic() override {}
};

// Null puts the null side back.
void setAppShell(AppShell* shell);
AppShell& appShell();

}  // namespace gameAPI
