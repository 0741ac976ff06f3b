#include "sources/gameAPI/logic/decoration/Decoration.h"

#include <cstring>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {

constexpr const char* kNames[Decoration::numDecorationTypes] = {
    "flag_rus",           "flag_aus",           "flag_blr",           "flag_bra",           "flag_can",
    "flag_deu",           "flag_dnk",           "flag_fra",           "flag_gbr",           "flag_idn",
    "flag_ind",           "flag_jpn",           "flag_kaz",           "flag_kor",           "flag_mys",
    "flag_sgp",           "flag_swe",           "flag_ukr",           "flag_usa",           "flag_vnm",
    "dec_ancient_idol_1", "dec_ancient_idol_2", "dec_ancient_idol_3", "dec_ancient_idol_4", "dec_ancient_idol_5",
    "dec_atomium",        "dec_bones",          "dec_old_spaceship"};

}  // namespace

const char* Decoration::getTypeName(int32_t type) {
    return type >= 0 && type < numDecorationTypes ? kNames[type] : "";
}

const char* Decoration::getTypeNameChecked(int32_t type) {
    if (!QUV_CHECK_AS(type >= 0 && type < numDecorationTypes, "type < numDecorationTypes")) return "";
    return kNames[type];
}

int32_t Decoration::getTypeByName(const char* name) {
    if (name)
        for (int32_t type = 0; type < numDecorationTypes; ++type)
            if (strcmp(name, kNames[type]) == 0) return type;
    QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown decoration type name!\"");
    return numDecorationTypes;
}

Decoration::Decoration(int32_t uid, BaseContext* starBase, int32_t type) : BaseObjectUID(uid, starBase), mType(type) {
    if (!QUV_CHECK(type < numDecorationTypes)) mType = numDecorationTypes - 1;
    if (!starBase) return;
    auto& list = starBase->decorationList();
    Decoration* decoration = this;
    if (!(decoration && list.indexOf(decoration) < 0 && list.canAdd()))
        QUV_ASSERT_AT(__FILE__, __LINE__, "decoration && mDecorations.find(decoration) < 0 && mDecorations.canAdd()");
    else
        list.add(decoration);
}

Decoration::~Decoration() {
    if (!mStarBase) return;
    auto& list = mStarBase->decorationList();
    const int index = list.indexOf(this);
    if (QUV_CHECK(index >= 0)) list.removeAt(static_cast<unsigned>(index));
}

int32_t Decoration::getInfo_costCrystalsCount(int32_t type) {
    if (!QUV_CHECK(type < numDecorationTypes) || type < 0) return 0;
    plist::Elem attr = cfg::get(cfg::docDecorations).get(getTypeName(type));
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return 0;
    return attr.get("cost_crystals").getInt(0);
}

int32_t Decoration::getInfo_maxCount(int32_t type, int32_t headquartersLevel) {
    plist::Elem limitElem = cfg::get(cfg::docDecorationLimit).get(getTypeName(type));
    QUV_ASSERT_AS(!limitElem.isNull() && headquartersLevel >= 1, "limitElem.isValid() && (headquartersLevel >= 1)");
    if (limitElem.getType() != plist::tArray) return 0;
    const int32_t n = limitElem.getNumElems();
    if (n == 0) return 0;
    int32_t index = headquartersLevel < 0 ? 0 : headquartersLevel;
    if (index >= n) index = n - 1;
    return limitElem.getAt(index).getInt(0);
}

Decoration* Decoration::placeNew(int32_t type, BaseContext* starBase, const vec2& position, const char* action) {
    int32_t x = 0, y = 0;
    if (!serverCell(position, x, y)) return nullptr;
    Decoration* decoration = new Decoration(0, starBase, type);
    decoration->mPosition = position;
    actions::own(action, {actions::Param("objUID", decoration->mUID), actions::Param("decoration_type", type + 1),
                          actions::Param("x", x), actions::Param("y", y)});
    if (!starBase->getView().createDecorationObject(*decoration)) {
        delete decoration;
        return nullptr;
    }
    return decoration;
}

Decoration* Decoration::buy(int32_t type, BaseContext* starBase, const vec2& position) {
    if (!QUV_CHECK(starBase)) return nullptr;
    if (type < 0 || !QUV_CHECK(type < numDecorationTypes)) return nullptr;
    int32_t x = 0, y = 0;
    if (!serverCell(position, x, y)) return nullptr;  // before anything is paid
    if (starBase->getDecorationsCount(type) >= getInfo_maxCount(type, starBase->getHeadquartersLevel())) {
        QUV_ASSERT(!"Can't buy decoration! Limit reached!");
        return nullptr;
    }
    const int32_t price = getInfo_costCrystalsCount(type);
    if (!starBase->hasCrystals(price)) {
        QUV_ASSERT(!"Can't buy decoration! Not enough crystals!");
        return nullptr;
    }
    if (!starBase->addCrystals(-price, "Decor buy")) return nullptr;
    return placeNew(type, starBase, position, "decoration_buy");
}

Decoration* Decoration::set(int32_t type, BaseContext* starBase, const vec2& position) {
    if (!QUV_CHECK(starBase)) return nullptr;
    if (type < 0 || !QUV_CHECK(type < numDecorationTypes)) return nullptr;
    return placeNew(type, starBase, position, "decoration_set");
}

bool Decoration::setPosition(const vec2& position) {
    int32_t x = 0, y = 0, oldX = 0, oldY = 0;
    if (!serverCell(position, x, y)) return false;
    if (serverCell(mPosition, oldX, oldY) && x == oldX && y == oldY) return false;
    mPosition = position;
    if (mStarBase && mStarBase->getMode() == BaseContext::modeEditor)
        actions::editor(4, {actions::Param("objUID", mUID), actions::Param("x", x), actions::Param("y", y)});
    else
        actions::own("decoration_set_position",
                     {actions::Param("objUID", mUID), actions::Param("x", x), actions::Param("y", y)});
    return true;
}

bool Decoration::dev_setPosition(const vec2& position) {
    int32_t x = 0, y = 0, oldX = 0, oldY = 0;
    if (!serverCell(position, x, y)) return false;
    if (serverCell(mPosition, oldX, oldY) && x == oldX && y == oldY) return false;
    if (!QUV_CHECK(getStarBase() && getStarBase()->isDeveloper())) return false;
    mPosition = position;
    actions::developer("decoration_set_position",
                       {actions::Param("objUID", mUID), actions::Param("x", x), actions::Param("y", y)});
    return true;
}

bool Decoration::sell() {
    BaseContext* base = mStarBase;
    // Only the own base pays the refund and tells the server; a visited base's decoration
    // must not vanish locally.
    if (!base || base->getMode() != BaseContext::modeOwn) {
        QUV_LOG_ERROR("Decoration:sell works on the own base only\n");
        return false;
    }
    actions::own("decoration_sell", {actions::Param("objUID", mUID)});
    base->addCrystals(getInfo_costCrystalsCount(mType) * cfg::getCancelResourceRestorePercent() / 100, "Decor sell");
    base->callScript("onDecorationSold", {ScriptArg::i(mUID)});
    delete this;
    return true;
}

bool Decoration::tutor_sell() {
    BaseContext* base = mStarBase;
    actions::own("decoration_remove", {actions::Param("objUID", mUID)});
    if (base) base->callScript("onDecorationSold", {ScriptArg::i(mUID)});
    delete this;
    return true;
}

}  // namespace gameAPI
