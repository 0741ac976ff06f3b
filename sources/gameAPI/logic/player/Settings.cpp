#include "sources/gameAPI/logic/player/Settings.h"

#include "common/localization.h"
#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "settings.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"

namespace gameAPI {

Settings::~Settings() {
    if (mWaitingForInput) EventManager::instance()->unregisterListener(EVENT_GAME_LISTENS_TO_INPUT, this);
}

bool Settings::setLanguage(int32_t language) {
    // A negative index is no language either.
    if (!QUV_CHECK_AS(language >= 0 && language < localization::numLanguages, "language < numLanguages")) return false;
    if (language != localization::getCurrentLanguage()) localization::setLanguage(language, true);
    if (mStarBase && mStarBase->isStarted()) {
        queueLanguage();
    } else if (!mWaitingForInput) {
        mWaitingForInput = EventManager::instance()->registerListener(EVENT_GAME_LISTENS_TO_INPUT, this);
    }
    return true;
}

void Settings::load(const game_logic::settings::Settings* record) {
    if (!record || !record->has_language()) {
        // While no language is chosen at all there is nothing to report yet.
        const int current = localization::getCurrentLanguage();
        if (current < localization::numLanguages) setLanguage(current);
        return;
    }
    const int language = static_cast<int>(record->language()) - 1;
    if (!QUV_CHECK_AS(language >= 0 && language < localization::numLanguages, "language < numLanguages")) return;
    if (language != localization::getCurrentLanguage()) localization::setLanguage(language, true);
}

void Settings::onEvent(uint8_t id, void*) {
    if (id != EVENT_GAME_LISTENS_TO_INPUT || !mWaitingForInput) return;
    mWaitingForInput = false;
    EventManager::instance()->unregisterListener(EVENT_GAME_LISTENS_TO_INPUT, this);
    queueLanguage();
}

void Settings::queueLanguage() {
    const int language = localization::getCurrentLanguage();
    if (!QUV_CHECK_AS(language >= 0 && language < localization::numLanguages, "language < numLanguages")) return;
    actions::own("set_localisation", {actions::Param("localisation_type", language + 1)});
}

}  // namespace gameAPI
