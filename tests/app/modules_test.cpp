// The modules' start-up registrations: affector-buffer creators in their order with the
// pools they make, the page creators, and the script exports a new script state gets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/modules.h"
#include "lua/luaQuvRegistrator.h"
#include "sources/affectors/affector_buffer.h"
#include "sources/pages/ScriptPages.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"
#include "ui/Page.h"

namespace {

struct PoolView {
    bool created;
    unsigned blockSize;
    unsigned capacity;
    unsigned numFree;
    const char* name;
};
template <unsigned N>
PoolView view(const MemoryPool<N>& pool) {
    return {pool.isCreated(), N, pool.getCapacity(), pool.getNumFree(), pool.getName()};
}

struct Kind {
    const std::type_info* creator;
    const char* name;
    unsigned blockSize;
    unsigned capacity;
    std::function<PoolView()> pool;
};

#define KIND(X, size, capacity) \
    {&typeid(affector_buffer::CreatorForBufferFor##X), #X, size, capacity, [] { return view(affector_buffer::g##X##Pool); }}
const std::vector<Kind> kKinds = {
    KIND(PositionAffector, 48, 4096),
    KIND(ScaleAffector, 48, 2048),
    KIND(ScalePulseAffector, 56, 256),
    KIND(AlphaAffector, 40, 8192),
    KIND(AlphaAffectorSineStyle, 40, 128),
    KIND(BlinkAffector, 48, 128),
    KIND(BrightnessAffector, 40, 128),
    KIND(RotateAffector, 40, 64),
    KIND(EmitterAffector, 80, 320),
    KIND(SetFrameAffector, 32, 1024),
    KIND(SetVisibleAffector, 32, 1024),
    KIND(UpdateLayerAffector, 40, 1536),
    KIND(FollowLayerAffector, 64, 4096),
    KIND(FollowSpriteAffector, 64, 4096),
    KIND(AdvancedRocketTrajectoryAffector, 144, 256),
    KIND(RotateOnTrajectoryAffector, 40, 1024),
    KIND(MultiRocketTrajectoryAffector, 152, 1024),
    KIND(RandomPositionOffsetAffector, 40, 32),
    KIND(RandomScaleAffector, 72, 1024),
    KIND(StretchSpriteBetweenSpritesAffector, 96, 64),
    KIND(FollowPositionAffector, 64, 256),
    KIND(FloatAffector, 40, 256),
    KIND(FloatVecAffector, 48, 32),
    KIND(LoopAnotherAffector, 40, 512),
    KIND(RandomPositionAffector, 40, 128),
    KIND(SequenceAffector, 48, 192),
    KIND(RandomRotateAffector, 32, 2048),
    KIND(GrenadeTrajectoryAffector, 56, 1024),
    KIND(StretchSpriteBetweenPointsWithOverlapAffector, 96, 160),
    KIND(RectEmitterAffector, 128, 1024),
    KIND(VelocityAffector, 88, 1024),
    KIND(SetHueAffector, 32, 32),
    KIND(MoveFromObjectToObjectAffector, 120, 256),
    KIND(SetColorAffector, 32, 192),
    KIND(FollowShadeAffector, 144, 256),
};
#undef KIND

class Modules : public ::testing::Test {
protected:
    void SetUp() override { startup::registerModules(); }
};

TEST_F(Modules, RegisteringAgainAddsNothing) {
    const int funcs = Registrator::getFuncs().count();
    const int classes = Registrator::getClasses().count();
    const int enums = Registrator::getEnums().count();
    startup::registerModules();
    affector_buffer::registerCreators();
    pages::registerAll();
    EXPECT_EQ(Registrator::getFuncs().count(), funcs);
    EXPECT_EQ(Registrator::getClasses().count(), classes);
    EXPECT_EQ(Registrator::getEnums().count(), enums);
    EXPECT_EQ(affector_buffer::getCreators().size(), 35u);
}

TEST_F(Modules, AffectorCreatorsMakeAndFreeTheirPoolsInListOrder) {
    const auto& creators = affector_buffer::getCreators();
    ASSERT_EQ(creators.size(), kKinds.size());
    for (size_t i = 0; i < kKinds.size(); ++i) {
        const affector_buffer::AffectorBufferCreator& creator = *creators[i];
        EXPECT_EQ(typeid(creator), *kKinds[i].creator) << "position " << i + 1 << ": " << kKinds[i].name;
        const PoolView before = kKinds[i].pool();
        EXPECT_FALSE(before.created) << kKinds[i].name;
        ASSERT_NE(before.name, nullptr) << kKinds[i].name;
        EXPECT_STREQ(before.name, "") << kKinds[i].name;
    }

    test::LogCapture cap;
    for (auto* c : creators) c->createBuffer();
    int reserved = 0;
    for (const Kind& k : kKinds) {
        const PoolView p = k.pool();
        reserved += p.created;
        EXPECT_EQ(p.blockSize, k.blockSize) << k.name;
        EXPECT_EQ(p.capacity, k.capacity) << k.name;
        EXPECT_EQ(p.numFree, k.capacity) << k.name;
    }
    EXPECT_EQ(reserved, 35);

    for (auto* c : creators) c->releaseBuffer();
    for (const Kind& k : kKinds) EXPECT_FALSE(k.pool().created) << k.name;
    EXPECT_TRUE(cap.assertions().empty()) << cap.text();
}

TEST_F(Modules, PageCreatorsAreRegisteredByName) {
    for (const char* name : {"GUIPage", "PopupPage"}) {
        PageCreator* creator = PagePrerequisites::get(name);
        ASSERT_NE(creator, nullptr) << name;
        EXPECT_EQ(creator->getName(), name);
    }
    EXPECT_EQ(PagePrerequisites::get("BasePage"), nullptr);
}

// A new script state gets every built module's exports.
TEST_F(Modules, ANewScriptStateGetsEveryModulesExports) {
    test::ScriptRunner script;
    ASSERT_TRUE(script.start());
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"type(gotoPageFromLUA)", "function"},
        {"InitPageType.tDevStarBaseForAttackSpaceBase", "15"},
        {"InitPageType.tDevStarBaseForAttackSpaceCompany", "16"},
        {"type(BasePage.setBlocked)", "function"},
        {"type(web_getPublisherName)", "function"},
        {"type(Material_create)", "function"},
        {"type(Texture)", "table"},
        {"type(Sprite_adjustColor)", "function"},
        {"type(AnimSprite)", "table"},
        {"type(Entity)", "table"},
        {"type(shaker_start)", "function"},
        {"type(GameSprite_createFromSprite)", "function"},
        {"type(GameSpriteTemplate.obtain)", "function"},
        {"type(GameSpriteAffector.clone)", "function"},
        {"type(createFollowShadeAffector)", "function"},
        {"type(createVolumeAffector)", "function"},
        {"type(GameLuaObject)", "table"},
        {"type(GameSound_play)", "function"},
        {"type(UIElement_create)", "function"},
        {"UIPButton.PARABOLIC ~= nil", "true"},
        {"type(video_setPlaybackRate)", "function"},
    };
    for (const auto& c : cases) EXPECT_EQ(script.eval(c.expression), c.value) << c.expression;

    // A class's method table ends with "__gc" and then the empty pair.
    const LuaMethodTable& methods = *lua::classInfo<BasePage>().methods;
    ASSERT_EQ(methods.numRegs, 2);
    EXPECT_STREQ(methods.regs[0].name, "setBlocked");
    EXPECT_STREQ(methods.regs[1].name, "__gc");
    EXPECT_EQ(methods.regs[2].name, nullptr);
    EXPECT_EQ(methods.regs[2].func, nullptr);
    script.stop();
}

}  // namespace
