#pragma once
// The player's language kept in step between the localization module and the game
// server: a language chosen in the game is applied at once and reported with the user
// action "set_localisation" as soon as the base runs (or the game listens to input).

#include <cstdint>

#include "core/event.h"

namespace gameAPI {

class StarBase;

class Settings : public event::Listener {
public:
    explicit Settings(StarBase* starBase) : mStarBase(starBase) {}
    ~Settings() override;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Switches the language when it differs (the device's language is no longer
    // followed); false, asserted, for an index outside the languages.
    bool setLanguage(int32_t language);
    void onEvent(uint8_t id, void* data) override;

private:
    void queueLanguage();

    StarBase* mStarBase;
    bool mWaitingForInput = false;
};

}  // namespace gameAPI
