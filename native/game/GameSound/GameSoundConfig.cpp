// Reading the sound configuration document: "groups" and "sounds".
#include <cstring>

#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundGroup.h"
#include "game/GameSound/GameSoundTemplate.h"

namespace {
float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
const char* nameOf(const plist::Elem& e) { return e.element() && e.element()->getName() ? e.element()->getName() : ""; }
}  // namespace

bool GameSoundGroup::loadAll(const plist::Elem& groups) {
    if (groups.getType() != plist::tDict) return false;
    for (int i = 0; i < groups.getNumElems(); ++i) {
        plist::Elem g = groups.getAt(i);
        const char* name = nameOf(g);
        GameSoundGroup* made =
            create(name, g.get("max_sounds").getInt(32), static_cast<float>(g.get("max_dist").getInt(1000)),
                   g.get("delayMs").getInt(0) * 0.001f, static_cast<float>(g.get("min_dist_3d").getInt(0)),
                   g.get("min_volume_3d").getInt(30) * 0.01f);
        if (!made) QUV_LOG_ERROR("Couldn't load group info with name '%s' from plist!\n", name);
    }
    return true;
}

bool GameSoundSingleTemplate::load(const plist::Elem& value) {
    const char* file = "";
    switch (value.getType()) {
        case plist::tString: file = value.getString(""); break;
        case plist::tArray: file = value.getAt(0).getString(""); break;
        case plist::tDict: file = value.get("name").getString(""); break;
        default: break;
    }
    mFileName = file;
    return !mFileName.empty();
}

bool GameSoundContainerTemplate::load(const plist::Elem& value) {
    if (value.getType() != plist::tArray) return false;
    for (int i = 0; i < value.getNumElems(); ++i) addEntry(value.getAt(i).getString(""));
    return !mEntries.empty();
}

bool GameSoundTemplate::loadAll(const plist::Elem& sounds) {
    if (sounds.getType() != plist::tDict) return false;
    for (int i = 0; i < sounds.getNumElems(); ++i) {
        plist::Elem entry = sounds.getAt(i);
        const char* name = nameOf(entry);
        GameSoundTemplate* t = nullptr;
        plist::Elem value;
        if (entry.getType() == plist::tDict) {
            for (unsigned k = 0; k < kMaxKinds && !t; ++k) {
                // Registration order decides when several kind keys are present.
                const Kind* kind = kindAt(k);
                if (!kind) break;
                plist::Elem v = entry.get(kind->name.c_str());
                if (v.isNull()) continue;
                t = create(kind->name.c_str(), name);
                if (t) value = v;
            }
        }
        if (!t) {
            QUV_LOG_ERROR("Couldn't load Game Sound Template from plist! Unknown template type: '%s'!\n!\n", name);
            continue;
        }
        if (!t->load(value)) {
            QUV_LOG_ERROR("Couldn't load Game Sound Template with name '%s' from plist!\n", name);
            remove(name);
            continue;
        }
        plist::Elem volume = entry.get("volume");
        if (!volume.isNull()) t->mVolume = clampf(volume.getInt(100) * 0.01f, 0.0f, 1.0f);
        plist::Elem group = entry.get("group");
        if (!group.isNull()) t->mGroup = GameSoundGroup::getAt(GameSoundGroup::findIndex(group.getString("")));
        (void)entry.get("affectors");
        plist::Elem speed = entry.get("speed");
        if (!speed.isNull()) t->mSpeed = clampf(speed.getInt(100) * 0.01f, 0.5f, 2.0f);
    }
    return true;
}

void GameSoundTemplate::loadConfig(const plist::Elem& root) {
    GameSound::removeAll();
    GameSoundGroup::deleteAll();
    removeAll();
    plist::Elem groups = root.get("groups");
    if (!groups.isNull()) GameSoundGroup::loadAll(groups);
    plist::Elem sounds = root.get("sounds");
    if (!sounds.isNull()) loadAll(sounds);
}
