#pragma once
// The player's language kept in step between the localization module and the game
// server: a language chosen in the game is applied at once and reported with the user
// action "set_localisation" as soon as the base runs (or the game listens to input).

#include <cstdint>

#include "core/event.h"

namespace game_logic::settings {
class Settings;
}

namespace gameAPI {

class BaseContext;

class Settings : public event::Listener {
public:
    explicit Settings(BaseContext* starBase) : mStarBase(starBase) {}
    ~Settings() override;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Switches the language when it differs (the device's language is no longer
    // followed); false, asserted, for an index outside the languages.
    bool setLanguage(int32_t language);
    // The own base's language from its profile (the record's value is the index + 1):
    // applied without telling the server. Without one the device's language is reported.
    void load(const game_logic::settings::Settings* record);
    void onEvent(uint8_t id, void* data) override;

private:
    void queueLanguage();

    BaseContext* mStarBase;
    bool mWaitingForInput = false;
};

}  // namespace gameAPI
