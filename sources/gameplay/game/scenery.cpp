#include "sources/gameplay/game/scenery.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/resource_loader.h"
#include "core/file/file.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "graphics/2d/Sprite.h"
#include "graphics/2d/sprite_tools.h"
#include "graphics/3d/Anim.h"
#include "graphics/3d/Entity.h"
#include "graphics/3d/Model.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/map/map_background.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/perf_manager/perf_manager.h"
#include "sources/gameplay/view/hero_model.h"

namespace {

plist::Element* gIdleConfig = nullptr;

constexpr float kMapWidth = 6144.f;
constexpr float kMapHeight = 3601.f;

float num(plist::Elem dict, const char* key) { return dict.get(key).getFloat(0.f); }

}  // namespace

namespace map {

bool createScenery(gameAPI::StarBase* base) {
    const bool loaded = isLoaded();
    QUV_ASSERT_AS(loaded, "gLoadedInfo.isValid()");
    int32_t tileSet = 0;
    if (base) {
        const bool space = base->getState() == gameAPI::StarBase::stateSpace;
        tileSet = space ? 5 : base->getSurfaces().getCurrentSurfaceTypeForLoad(false);
    }
    const bool made = createSprites(tileSet);
    idle::init(base);
    hero3d::install();
    return loaded && made;
}

}  // namespace map

namespace idle {

float randomFraction() { return float(std::rand() % 10001) * 0.0001f; }

bool formatIndexName(const char* format, int32_t value, char* out, size_t outSize) {
    if (!format || !out || outSize == 0) return false;
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ++p;
        while (*p && std::strchr("-+ 0#", *p)) ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (*p != 'd' && *p != 'i') return false;
        ++conversions;
    }
    if (conversions != 1) return false;
    const int n = std::snprintf(out, outSize, format, value);
    return n >= 0 && size_t(n) < outSize;
}

void init(const gameAPI::StarBase* base) {
    if (perf_manager::getMemLevel() < perf_manager::med) return;
    if (!QUV_CHECK_AS(base, "gStarBase != nullptr")) return;
    if (base->getMode() == gameAPI::StarBase::modeAttack || base->getState() == gameAPI::StarBase::stateSpace) return;

    QueueParams params;
    params.capacity = 512;
    params.minTime = 0.01f;
    params.maxStep = 0.25f;
    params.name = "GAME_IDLES_VARY_QUEUE";
    vary::createQueue(GAME_IDLES_VARY_QUEUE, &params);

    uint32_t size = 0;
    if (char* data = file::readData(file::stData, kConfigPath, &size)) {
        plist::Element* config = plist::load(data, size, nullptr);
        free(data);
        if (config) {
            delete gIdleConfig;
            gIdleConfig = config;
        } else {
            QUV_LOG_ERROR("idle configuration %s is damaged\n", kConfigPath);
        }
    } else {
        quv_log(elInfo, __FILE__, "idle::init", __LINE__, "file not found (%s)\n", kConfigPath);
    }

    const plist::Elem idles = map::getLoadedInfo().get("idles");
    if (idles.getType() != plist::tArray) return;
    for (int i = 0; i < idles.getNumElems(); ++i) createIdle(idles.getAt(i));
}

void shutdown() {
    delete gIdleConfig;
    gIdleConfig = nullptr;
}

bool hasObjects() { return gDefaultManager && gDefaultManager->hasQueue(GAME_IDLES_VARY_QUEUE); }

void createIdle(plist::Elem description) {
    const char* type = description.get("type").getString("");
    const plist::Elem config(gIdleConfig);
    for (int i = 0; i < config.getNumElems(); ++i) {
        const plist::Elem entry = config.getAt(i);
        const char* name = entry.element() ? entry.element()->getName() : nullptr;
        if (!name || std::strcmp(name, type) != 0) continue;
        if (!QUV_CHECK_AS(std::strcmp(type, "clouds") == 0, "Invalid idle type!")) return;
        auto* cloud = new CloudObject(entry);
        cloud->setPosition({float(description.get("x").getInt(0)), float(description.get("y").getInt(0))});
        // A refused cloud is not in the queue: it goes now.
        if (!vary::addToQueue(cloud, GAME_IDLES_VARY_QUEUE)) delete cloud;
        return;
    }
}

// ---- clouds ----

CloudObject::CloudObject(plist::Elem configuration) : mConfig(configuration) {
    if (const plist::Elem scale = configuration.get("scale"); scale.getType() == plist::tDict) {
        const float base = num(scale, "scale");
        mScale = (base == 0.f ? 1.f : base) + randomFraction() * num(scale, "scale_rnd");
    }
    if (configuration.isNull()) {
        quv_log(elError, __FILE__, "CloudObject::CloudObject", __LINE__, "%s", "");
        startMoving();
        return;
    }
    const plist::Elem image = configuration.get("image");
    if (image.getType() == plist::tDict) {
        const int32_t start = image.get("start").getInt(0);
        const int32_t rnd = image.get("rnd").getInt(0);
        // No choice of pictures: the first one.
        const int32_t index = start + (rnd > 0 ? std::rand() % rnd : 0);
        char material[128];
        if (formatIndexName(image.get("name").getString(""), index, material, sizeof(material)))
            mSprite = tools::createSprite(material, kLayer, {0.f, 0.f}, false);
        else
            QUV_LOG_ERROR("cloud picture name \"%s\" wants one integer conversion\n", image.get("name").getString(""));
    } else {
        quv_log(elError, __FILE__, "CloudObject::CloudObject", __LINE__, "%s", "");
    }
    startMoving();
}

CloudObject::~CloudObject() { Sprite::destroy(mSprite); }

void CloudObject::startMoving() {
    const plist::Elem moving = mConfig.get("moving");
    if (moving.getType() != plist::tDict) {
        mMoving = false;
        return;
    }
    mMoving = true;
    const float r1 = randomFraction(), r2 = randomFraction(), r3 = randomFraction(), r4 = randomFraction();
    mStart = {num(moving, "startX") + r1 * num(moving, "startX_rnd"), num(moving, "startY") + r1 * num(moving, "startY_rnd")};
    mEnd = {num(moving, "endX") + r2 * num(moving, "endX_rnd"), num(moving, "endY") + r2 * num(moving, "endY_rnd")};
    mDuration = num(moving, "time") + r3 * num(moving, "time_rnd");
    mDelay = num(moving, "dellay") + r4 * num(moving, "dellay_rnd");
    mElapsed = 0.f;
    mDelayElapsed = 0.f;
    place();
}

bool CloudObject::update(float dt) {
    if (!mMoving) return true;
    if (mDelayElapsed < mDelay) {
        if (mSprite) tools::placeSprite(mSprite, mStart, tools::saCenterX | tools::saCenterY);
        mDelayElapsed += dt;
        return true;
    }
    mElapsed += dt;
    if (mElapsed >= mDuration) startMoving();
    place();
    return true;
}

void CloudObject::place() {
    // A trip without a length ends where it starts.
    const float t = mDuration > 0.f ? std::clamp(mElapsed / mDuration, 0.f, 1.f) : 0.f;
    const glm::vec2 p = mStart + (mEnd - mStart) * t;
    const float k = camerakrv::getScalePrc();
    const glm::vec2 m(p.x * (k + 1.f) - kMapWidth * k * 0.5f, p.y * (k + 1.f) - kMapHeight * k * 0.5f);
    if (mSprite) {
        mSprite->setScale((k + 1.f) * mScale, (k + 1.f) * mScale);
        mSprite->setAlpha(std::max(0.f, 1.f - 7.5f * k));
    }
    setPosition(m);
}

glm::vec2 CloudObject::getPosition() const {
    if (!mSprite) return {0.f, 0.f};
    return mSprite->getCenter();
}

void CloudObject::setPosition(glm::vec2 position) {
    mPosition = position;
    if (!mSprite) return;
    tools::placeSprite(mSprite, position, tools::saCenterX | tools::saCenterY);
    mSprite->setLayer(kLayer);
}

}  // namespace idle

namespace hero3d {

namespace {

namespace rl = resource_loader;
constexpr int kDataStorage = 0;

template <class T>
T* loaded(int type, const char* name) {
    return static_cast<T*>(rl::getObject(type, name, kFolder, kDataStorage));
}

// Loads one kept resource of the hero folder unless it is there; null after a logged error.
template <class T>
T* load(int type, const char* name) {
    if (T* object = loaded<T>(type, name)) return object;
    if (rl::loadInstantly(type, name, kFolder, kDataStorage))
        if (T* object = loaded<T>(type, name)) return object;
    quv_log(elError, __FILE__, "hero3d::createHero", __LINE__, "Couldn't load '%s/%s' of the hero model!\n", kFolder,
            name);
    return nullptr;
}

Model* heroModel() {
    Model* model = load<Model>(rl::rtModel, kModel);
    if (!model) return nullptr;
    if (!model->getMaterial()) {
        Material* skin = Material::acquire(kSkin, kFolder, kDataStorage);
        if (!skin) {
            quv_log(elError, __FILE__, "hero3d::createHero", __LINE__, "Couldn't load the hero model's skin '%s/%s'!\n",
                    kFolder, kSkin);
            return nullptr;
        }
        model->setMaterial(skin);
        skin->release();
    }
    for (const char* name : {hero_model::kIdle, hero_model::kWalk, hero_model::kFire}) {
        if (model->findAnimation(name) >= 0) continue;
        Anim* anim = load<Anim>(rl::rtAnimation, name);
        if (!anim) continue;
        // An animation of another skeleton would never sample.
        if (anim->getNumJoints() != uint32_t(model->getNumBones())) {
            quv_log(elError, __FILE__, "hero3d::createHero", __LINE__,
                    "Animation '%s' has %u joints, the hero model %d bones; left out!\n", name, anim->getNumJoints(),
                    model->getNumBones());
            continue;
        }
        model->addAnimation(anim);
    }
    return model;
}

}  // namespace

Entity* createHero() {
    // A battle without a screen draws no heroes.
    if (!Render::get()) return nullptr;
    Model* model = heroModel();
    if (!model) return nullptr;
    Entity* entity = Entity::create(model, "hero");
    if (!entity) quv_log(elError, __FILE__, "hero3d::createHero", __LINE__, "No free entity for a hero!\n");
    return entity;
}

void install() { hero_model::setBuilder(&createHero); }

}  // namespace hero3d
