#include "game/shaker.h"

#include <algorithm>
#include <cstdlib>

#include "core/Vary.h"
#include "core/prerequisites.h"
#include "core/random.h"
#include "graphics/Render.h"

namespace shaker {
namespace {

float gRemaining = 0.f;
float gStep = 0.f;
float gAmplitude = 0.f;
float gFadeTime = 0.f;

void setOffset(float x, float y) {
    if (Render* r = Render::get()) r->getView().setOffset(x, y);
}

void setShaking(bool on) {
    if (Render* r = Render::get()) r->setShaking(on);
}

float randomOffset(float fade) {
    return (quv_random::defaultGenerator().below(10001) * 0.0001f * 2.f * gAmplitude - gAmplitude) * fade;
}

}  // namespace

void init(int queue) {
    if (gDefaultManager) gDefaultManager->addHandler(&update, queue);
}

void start(float time, float step, float amplitude, float fadeTime) {
    if (!(time > 0 && step > 0 && amplitude > 0))
        QUV_ASSERT_AT(__FILE__, __LINE__, "time > 0 && step > 0 && amplitude > 0");
    if (isRunning() && amplitude <= gAmplitude) return;
    gStep = step;
    gAmplitude = amplitude;
    gFadeTime = fadeTime;
    setShaking(true);
    gRemaining += time;
}

void stop() {
    gRemaining = gStep = gAmplitude = gFadeTime = 0.f;
    setOffset(0.f, 0.f);
    setShaking(false);
}

bool isRunning() { return gRemaining > 0.f && gStep > 0.f && gAmplitude > 0.f; }

void update(float dt) {
    if (!isRunning()) return;
    const float old = gRemaining;
    gRemaining = old - dt;
    if (static_cast<int>(old / gStep) != static_cast<int>(gRemaining / gStep)) {
        const float fade = gFadeTime > 0.f ? std::min(1.f, old / gFadeTime) : 1.f;
        const float x = randomOffset(fade);
        const float y = randomOffset(fade);
        setOffset(x, y);
    }
    if (gRemaining <= 0.f) stop();
}

}  // namespace shaker
