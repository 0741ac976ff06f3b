#include "sources/gameAPI/logic/buildings/research/TechCenter.h"

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/LevelCache.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/logic/buildings/research/UnlockResearcher.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {

plist::Elem centerLevel(int32_t level) {
    plist::Elem params = cfg::get(cfg::docTechFacility).get("tech_facility").getAt(level);
    CFG_CHECK_VALID(params, "params.isValid()");
    return params;
}

}  // namespace

TechCenter::TechCenter(int32_t uid, BaseContext* starBase, bool isSpace)
    : ResearchBuilding(uid, starBase, isSpace, false, 16) {
    setupEntries();
    if (isSpace) {
        mUnlockResearcher = new UnlockResearcher(this, [this](int32_t kind, int32_t target) {
            return kind == ResearchedUnlocks::tTech && getLevelOf(target) >= 0;
        });
    } else {
        mTechProducer = new TechProducer(this);
    }
}

TechCenter::~TechCenter() {
    delete mTechProducer;
    mTechProducer = nullptr;
}

int32_t TechCenter::getInfo_capacity(int32_t level) {
    static LevelCache<1> capacities;
    return capacities.get(0, level, [level](bool& clean) {
        plist::Elem params = centerLevel(level);
        clean = clean && !params.isNull();
        if (params.isNull()) return 1;
        plist::Elem attr = params.get("capacity");
        if (!CFG_CHECK_VALID(attr, "speedAttr.isValid()")) {
            clean = false;
            return 1;
        }
        return cleanInt(attr, 1, clean);
    });
}

float TechCenter::getInfo_productionSpeedCoef(int32_t level) {
    plist::Elem params = centerLevel(level);
    if (params.isNull()) return 1.0f;
    plist::Elem attr = params.get("speed");
    if (!CFG_CHECK_VALID(attr, "speedAttr.isValid()")) return 1.0f;
    return attr.getFloat(1.0f);
}

void TechCenter::onLevelChanged() {
    ResearchBuilding::onLevelChanged();
    if (mTechProducer) mTechProducer->setCapacity(getInfo_capacity(mLevel));
}

bool TechCenter::loadComponents(const game_logic::builds::Build& info) {
    if (!mTechProducer) return true;
    mTechProducer->setCapacity(getInfo_capacity(mLevel));
    return mTechProducer->load(info);
}

BaseUnitResearch::BaseUnitResearch(int32_t uid, BaseContext* starBase, bool isSpace)
    : ResearchBuilding(uid, starBase, isSpace, true, 8) {
    mUnlockResearcher = new UnlockResearcher(this, [this](int32_t kind, int32_t target) {
        return kind == ResearchedUnlocks::tUnit && getLevelOf(target) >= 0;
    });
}

}  // namespace gameAPI
