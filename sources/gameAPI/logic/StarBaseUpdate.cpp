// The base's update: the one clock of its processes, drones, shield and timers.
#include "core/Vary.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/processes/Process.h"

namespace gameAPI {

bool StarBase::update(float x) {
    Clock& clk = clock();
    const int64_t ticks = clk.getTicks();
    const int64_t frequency = clk.getFrequency();
    const int64_t micros = frequency > 0 ? (ticks - mLastUpdateTicks) * 1000000 / frequency : 0;
    mLastUpdateTicks = ticks;
    float speed = 0.0f;
    if (_getQueue() >= 0 && getVaryManager()) speed = getVaryManager()->getQueueSpeed(_getQueue());
    const float dt = static_cast<float>(micros / 1000.0 * 0.001) * speed;

    getShield().update(dt);

    if (mMode == modeOwn) {
        unsigned i = 0;
        while (i < mProcesses.size()) {
            Process* process = mProcesses[i];
            if (!process->update(dt)) {
                // A completion may have taken other processes with it (a building that
                // expired), so look for this one again before deleting it.
                const int index = mProcesses.indexOf(process);
                if (index >= 0) {
                    delete process;
                    i = static_cast<unsigned>(index);
                }
                continue;
            }
            ++i;
        }
        getPremiumAdvisor().update(dt);
        if (getCurrentDrones().updateAdditionalDrones())
            for (Process* process : mProcesses) process->attachDron();
        DefenseInfo& defense = getDefenseInfo();
        if (defense.isEnabled() && !defense.isFinished() && defense.getEndTime() > 0 &&
            clk.getServerTimeCurrent() >= defense.getEndTime())
            defense.setFinished(true);
    }

    if (mAttackInfo.getStatus() != AttackInfo::sInvalid) mAttackInfo.updateFrame(x);

    mProgress.update(x);

    auto& boosts = getMiniBoosts().getEntries();
    unsigned b = 0;
    const int64_t now = clk.getServerTimeCurrent();
    while (b < boosts.size()) {
        if (static_cast<int64_t>(boosts[b].endTime) < now) {
            const MiniBoosts::Key key = boosts[b].key;
            boosts.removeAtSwap(b);
            callScript("onMiniBoostFinished", {ScriptArg::i(key.paramType), ScriptArg::i(key.subType)});
            continue;
        }
        ++b;
    }

    mArmy.update(x);
    return true;
}

}  // namespace gameAPI
