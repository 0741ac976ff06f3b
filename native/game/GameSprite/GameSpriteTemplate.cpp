#include "game/GameSprite/GameSpriteTemplate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/prerequisites.h"
#include "game/GameSprite/effect_random.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"

namespace {

std::vector<GameSpriteTemplate*>& registry() {
    static std::vector<GameSpriteTemplate*> templates;
    return templates;
}

// Lower bound of `name` in the byte-wise sorted registry.
std::vector<GameSpriteTemplate*>::iterator lowerBound(const char* name) {
    auto& r = registry();
    return std::lower_bound(r.begin(), r.end(), name,
                            [](const GameSpriteTemplate* t, const char* n) { return strcmp(t->getName(), n) < 0; });
}

unsigned pick(unsigned count) { return count > 1 ? unsigned(effect_random::next()) % count : 0; }

}  // namespace

GameSpriteTemplate::GameSpriteTemplate(const char* name, int16_t layer, int queue)
    : mName(name), mLayer(layer), mQueue(queue) {}

GameSpriteTemplate::~GameSpriteTemplate() {
    for (Material* m : mMaterials) m->release();
    mMaterials.clear();
    mFrames.clear();
    for (GameSprite::Affector* a : mAffectors) a->release();
    mAffectors.clear();
}

GameSpriteTemplate* GameSpriteTemplate::create(const char* name, int16_t layer, int queue) {
    if (!name || !*name) {
        QUV_LOG_ERROR("Couldn't create Game Sprite Template! Invalid name!\n");
        return nullptr;
    }
    // The registry key is the stored (possibly cut) name.
    const simple_string<32> key(name);
    if (find(key.c_str()) >= 0) {
        QUV_LOG_ERROR("Couldn't create Game Sprite Template with name '%s' because it's already exists!\n", name);
        return nullptr;
    }
    auto* t = new GameSpriteTemplate(key.c_str(), layer, queue);
    registry().insert(lowerBound(t->getName()), t);
    return t;
}

int GameSpriteTemplate::find(const char* name) {
    if (!name || !*name) return -1;
    auto it = lowerBound(name);
    if (it == registry().end() || strcmp((*it)->getName(), name) != 0) return -1;
    return int(it - registry().begin());
}

GameSpriteTemplate* GameSpriteTemplate::get(const char* name) { return getAt(find(name)); }

int GameSpriteTemplate::getCount() { return int(registry().size()); }

GameSpriteTemplate* GameSpriteTemplate::getAt(int index) {
    return index >= 0 && index < getCount() ? registry()[size_t(index)] : nullptr;
}

void GameSpriteTemplate::remove(GameSpriteTemplate* t) {
    if (!t) return;
    const int index = find(t->getName());
    if (index < 0) return;
    GameSpriteTemplate* found = registry()[size_t(index)];
    registry().erase(registry().begin() + index);
    delete found;
}

void GameSpriteTemplate::removeAll() {
    auto& r = registry();
    while (!r.empty()) {
        GameSpriteTemplate* t = r.front();
        r.erase(r.begin());
        delete t;
    }
}

bool GameSpriteTemplate::addMaterial(Material* material) {
    if (!material || !mMaterials.canAdd() || !mFrames.empty()) {
        QUV_LOG_ERROR("Couldn't add material to template with name '%s'\n", getName());
        return false;
    }
    material->addRef();
    mMaterials.add(material);
    return true;
}

bool GameSpriteTemplate::addAnimFrame(int framesStorage) {
    if (framesStorage < 0 || !mFrames.canAdd() || !mMaterials.empty()) {
        QUV_LOG_ERROR("Couldn't add anim frame to template with name '%s'\n", getName());
        return false;
    }
    mFrames.add(framesStorage);
    return true;
}

bool GameSpriteTemplate::addAffector(GameSprite::Affector* affector) {
    if (!affector || !mAffectors.canAdd() || affector->isHeld()) {
        QUV_LOG_ERROR("Couldn't add affector to template with name '%s'\n", getName());
        return false;
    }
    affector->take();
    mAffectors.add(affector);
    return true;
}

GameSprite* GameSpriteTemplate::obtain() {
    Sprite* sprite = nullptr;
    if (!mFrames.empty()) {
        AnimSprite* anim = AnimSprite::create(mFrames[pick(mFrames.size())], mLayer);
        if (!anim) return nullptr;
        if (mFrameRate >= 0) anim->setFrameRate(float(mFrameRate));
        sprite = anim;
    } else if (!mMaterials.empty()) {
        sprite = Sprite::create(mMaterials[pick(mMaterials.size())], mLayer);
        if (!sprite) return nullptr;
    } else {
        return nullptr;
    }
    sprite->assignFlags(mSpriteFlags);
    GameSprite* gs = GameSprite::create(sprite, mGameSpriteFlags, nullptr, mQueue);
    if (!gs) return nullptr;
    for (GameSprite::Affector* prototype : mAffectors)
        if (GameSprite::Affector* copy = prototype->clone()) gs->addAffector(copy);
    return gs;
}
