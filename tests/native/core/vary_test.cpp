#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "tests/support/LogCapture.h"

namespace {

std::vector<std::string> gTrace;

struct Obj : Vary {
    std::string name;
    std::vector<float> steps;
    int removedCalls = 0;
    std::function<bool(Obj&, float)> onUpdate;
    explicit Obj(std::string n) : name(std::move(n)) {}
    bool update(float dt) override {
        steps.push_back(dt);
        gTrace.push_back(name);
        return onUpdate ? onUpdate(*this, dt) : true;
    }
    void onRemovedFromQueue() override { ++removedCalls; }
};

class VaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        vary::init();
        gTrace.clear();
    }
    void TearDown() override { vary::shutdown(); }
    static void makeQueue(int q, int capacity, float minTime, float maxStep) {
        QueueParams p;
        p.capacity = capacity;
        p.minTime = minTime;
        p.maxStep = maxStep;
        p.name = "TEST_QUEUE";
        ASSERT_TRUE(vary::createQueue(q, &p));
    }
};

TEST_F(VaryTest, MinimumTimeAccumulatesFrames) {
    makeQueue(0, 4, 0.01f, 0.05f);
    Obj a("a");
    vary::addToQueue(&a, 0);
    for (int i = 0; i < 6; ++i) gDefaultManager->update(0.004f);
    ASSERT_EQ(a.steps.size(), 2u);
    EXPECT_NEAR(a.steps[0], 0.012f, 1e-6);
    EXPECT_NEAR(a.steps[1], 0.012f, 1e-6);
}

TEST_F(VaryTest, MaximumStepDropsTheRest) {
    makeQueue(9, 4, 0.01f, 0.25f);
    Obj a("a");
    vary::addToQueue(&a, 9);
    gDefaultManager->update(2.0f);
    gDefaultManager->update(0.02f);
    ASSERT_EQ(a.steps.size(), 2u);
    EXPECT_FLOAT_EQ(a.steps[0], 0.25f);
    EXPECT_FLOAT_EQ(a.steps[1], 0.02f);
}

TEST_F(VaryTest, FractionalSpeedInterleavesQueues) {
    makeQueue(1, 4, 0.0f, 1.0f);
    makeQueue(2, 4, 0.0f, 1.0f);
    Obj a("a"), b("b");
    vary::addToQueue(&a, 1);
    vary::addToQueue(&b, 2);
    vary::setQueueSpeed(1, 2.5f);
    EXPECT_FLOAT_EQ(vary::getQueueSpeed(1), 2.5f);
    EXPECT_FLOAT_EQ(vary::getQueueSpeed(7), 0.0f);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a", "b", "a", "a"}));
    ASSERT_EQ(a.steps.size(), 3u);
    EXPECT_FLOAT_EQ(a.steps[0], 0.1f);
    EXPECT_FLOAT_EQ(a.steps[1], 0.1f);
    EXPECT_FLOAT_EQ(a.steps[2], 0.05f);

    vary::setQueueSpeed(1, 0.0f);
    gTrace.clear();
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"b"}));
}

TEST_F(VaryTest, FalseRemovesAndNextIsStillUpdated) {
    makeQueue(0, 4, 0.0f, 1.0f);
    Obj a("a"), b("b"), c("c");
    b.onUpdate = [](Obj&, float) { return false; };
    for (Obj* o : {&a, &b, &c}) vary::addToQueue(o, 0);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(b.removedCalls, 1);
    EXPECT_EQ(b._getQueue(), -1);
    gTrace.clear();
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a", "c"}));
}

TEST_F(VaryTest, RemovingEarlierObjectDuringPassSkipsNothing) {
    makeQueue(0, 4, 0.0f, 1.0f);
    Obj a("a"), b("b"), c("c");
    b.onUpdate = [&](Obj&, float) {
        gDefaultManager->removeVary(&a);
        return true;
    };
    for (Obj* o : {&a, &b, &c}) vary::addToQueue(o, 0);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(a.removedCalls, 0);  // removal on request does not notify
}

TEST_F(VaryTest, ObjectRemovingItselfAndReturningFalse) {
    makeQueue(0, 4, 0.0f, 1.0f);
    Obj a("a"), b("b");
    a.onUpdate = [](Obj& self, float) {
        gDefaultManager->removeVary(&self);
        return false;
    };
    vary::addToQueue(&a, 0);
    vary::addToQueue(&b, 0);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a", "b"}));
}

TEST_F(VaryTest, AddedDuringPassRunsInSamePass) {
    makeQueue(0, 4, 0.0f, 1.0f);
    Obj a("a"), late("late");
    a.onUpdate = [&](Obj&, float) {
        vary::addToQueue(&late, 0);
        return true;
    };
    vary::addToQueue(&a, 0);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a", "late"}));
}

TEST_F(VaryTest, AddRules) {
    makeQueue(0, 1, 0.0f, 1.0f);
    Obj a("a"), b("b");
    EXPECT_TRUE(vary::addToQueue(&a, 0));
    EXPECT_TRUE(vary::addToQueue(&a, 0));  // already queued: true, once
    EXPECT_FALSE(vary::addToQueue(&b, 0));  // full
    EXPECT_FALSE(vary::addToQueue(&b, 5));  // missing queue
    EXPECT_FALSE(vary::addToQueue(&b, 40));
    EXPECT_FALSE(vary::addToQueue(nullptr, 0));
    gDefaultManager->update(0.1f);
    EXPECT_EQ(a.steps.size(), 1u);
}

TEST_F(VaryTest, CreateQueueRules) {
    test::LogCapture cap;
    makeQueue(3, 2, 0.0f, 1.0f);
    QueueParams p;
    p.capacity = 2;
    EXPECT_FALSE(vary::createQueue(3, &p));
    EXPECT_TRUE(cap.asserted("!hasQueue(queue)"));
    EXPECT_FALSE(vary::createQueue(32, &p));
    EXPECT_FALSE(vary::createQueue(-1, &p));
}

int gHandlerCalls = 0;
void handler(float) { ++gHandlerCalls; }

TEST_F(VaryTest, Handlers) {
    test::LogCapture cap;
    makeQueue(0, 4, 0.0f, 1.0f);
    gHandlerCalls = 0;
    EXPECT_TRUE(gDefaultManager->addHandler(handler, 0));
    EXPECT_TRUE(gDefaultManager->addHandler(handler, 0));
    EXPECT_TRUE(cap.asserted("!\"Attempt to add duplicate handler to vary queue!\""));
    EXPECT_FALSE(gDefaultManager->addHandler(nullptr, 0));
    EXPECT_TRUE(cap.asserted("!\"Invalid handler!\""));
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gHandlerCalls, 1);
    vary::removeHandler(handler);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gHandlerCalls, 1);
    EXPECT_FALSE(gDefaultManager->addHandler(handler, 7));  // missing queue: not kept
    EXPECT_TRUE(gDefaultManager->addHandler(handler, 0));
    gDefaultManager->destroyQueue(0);  // the handler leaves with its queue and is deleted
    makeQueue(0, 4, 0.0f, 1.0f);
    EXPECT_TRUE(gDefaultManager->addHandler(handler, 0));  // the old handler is gone: no duplicate
}

TEST_F(VaryTest, DestroyingOwnQueueDuringPassIsRefused) {
    test::LogCapture cap;
    makeQueue(0, 4, 0.0f, 1.0f);
    Obj a("a");
    a.onUpdate = [](Obj&, float) {
        gDefaultManager->destroyQueue(0);
        return true;
    };
    vary::addToQueue(&a, 0);
    gDefaultManager->update(0.1f);
    EXPECT_TRUE(cap.asserted("!gQueues[queue]->inUpdate"));
    EXPECT_TRUE(gDefaultManager->hasQueue(0));
}

TEST_F(VaryTest, ClearAndDestroyNotifyObjects) {
    makeQueue(0, 4, 0.0f, 1.0f);
    Obj a("a"), b("b");
    vary::addToQueue(&a, 0);
    vary::addToQueue(&b, 0);
    gDefaultManager->clearQueue(0);
    EXPECT_EQ(a.removedCalls, 1);
    EXPECT_EQ(b.removedCalls, 1);
    EXPECT_EQ(gDefaultManager->getQueue(0)->numObjects, 0);
    vary::addToQueue(&a, 0);
    gDefaultManager->destroyQueue(0);
    EXPECT_EQ(a.removedCalls, 2);
    EXPECT_FALSE(gDefaultManager->hasQueue(0));
}

TEST_F(VaryTest, DestructorLeavesQueue) {
    makeQueue(11, 8, 0.0f, 1.0f);
    Obj keep("keep");
    {
        Obj temp("temp");
        vary::addToQueue(&temp, 11);
        vary::addToQueue(&keep, 11);
        int n = 0;
        ASSERT_NE(vary::getLuaObjects(&n), nullptr);
        EXPECT_EQ(n, 2);
    }
    int n = 0;
    Vary** objs = vary::getLuaObjects(&n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(objs[0], &keep);
}

TEST_F(VaryTest, PausedQueueAndTimeScale) {
    makeQueue(0, 4, 0.0f, 1.0f);
    Obj a("a");
    vary::addToQueue(&a, 0);
    gDefaultManager->setQueuePaused(0, true);
    gDefaultManager->update(0.1f);
    EXPECT_TRUE(a.steps.empty());
    gDefaultManager->setQueuePaused(0, false);
    gDefaultManager->setQueueTimeScale(0, 2.0f);
    gDefaultManager->update(0.1f);
    ASSERT_EQ(a.steps.size(), 1u);
    EXPECT_FLOAT_EQ(a.steps[0], 0.2f);
}

TEST(VaryNoManager, FreeFunctionsAssert) {
    test::LogCapture cap;
    QueueParams p;
    p.capacity = 1;
    EXPECT_FALSE(vary::createQueue(0, &p));
    EXPECT_TRUE(cap.asserted("gDefaultManager"));
    vary::init();
    vary::init();
    EXPECT_TRUE(cap.asserted("!gDefaultManager"));
    vary::shutdown();
}

}  // namespace
