#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/task.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(CriticalSection, TableLimitAndReuse) {
    test::LogCapture cap;
    std::vector<task::CriticalSection*> taken;
    for (;;) {
        task::CriticalSection* cs = task::createCriticalSection();
        if (!cs) break;
        taken.push_back(cs);
        ASSERT_LE(taken.size(), 2048u);
    }
    EXPECT_TRUE(cap.contains("Coulnd't create mutex! Max num limit reached (2048)\n"));
    EXPECT_TRUE(cap.asserted("!\"Fail to create critical section! Limit reached!\""));
    task::CriticalSection* freed = taken.back();
    taken.pop_back();
    task::deleteCriticalSection(freed);
    task::CriticalSection* again = task::createCriticalSection();
    EXPECT_EQ(again, freed);
    taken.push_back(again);
    for (auto* cs : taken) task::deleteCriticalSection(cs);

    cap.clear();
    task::deleteCriticalSection(freed);  // second time
    EXPECT_TRUE(cap.asserted("gMutexes[i].inited"));
}

TEST(CriticalSection, NullIsANoOpAndLocksAreRecursive) {
    task::lock(nullptr);
    task::unlock(nullptr);
    { task::ScopedLock none(nullptr); }
    task::CriticalSection* cs = task::createCriticalSection();
    {
        task::ScopedLock a(cs);
        task::ScopedLock b(cs);
    }
    task::deleteCriticalSection(cs);
}

struct TaskEvents : event::Listener {
    std::vector<task::FinishedTaskInfo> got;
    void onEvent(uint8_t, void* data) override { got.push_back(*static_cast<task::FinishedTaskInfo*>(data)); }
};

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        vary::init();
        QueueParams p;
        p.capacity = 24;
        p.minTime = 0.01f;
        p.maxStep = 0.05f;
        p.name = "ENGINE_VARY_APP_QUEUE";
        vary::createQueue(0, &p);
        task::init();
        EventManager::instance()->setEnabled(true);
        EventManager::instance()->registerListener(EVENT_TASK_FINISHED, &events);
    }
    void TearDown() override {
        EventManager::instance()->unregisterListener(EVENT_TASK_FINISHED, &events);
        EventManager::instance()->setEnabled(false);
        task::shutdown();
        vary::shutdown();
    }
    TaskEvents events;
};

std::atomic<bool> gRelease{false};

void* returns42(void*) {
    while (!gRelease.load()) task::sleep(1);
    return reinterpret_cast<void*>(42);
}

TEST_F(TaskTest, ResultComesBackThroughEvent50Once) {
    gRelease = false;
    task::Task* t = task::create(returns42, nullptr, "worker");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(task::isRunning(t));
    gDefaultManager->update(0.02f);
    EXPECT_TRUE(events.got.empty());
    gRelease = true;
    while (task::isRunning(t)) task::sleep(1);
    gDefaultManager->update(0.02f);  // the frame after it finished
    ASSERT_EQ(events.got.size(), 1u);
    EXPECT_EQ(events.got[0].task, t);
    EXPECT_FALSE(events.got[0].abandoned);
    EXPECT_EQ(events.got[0].result, reinterpret_cast<void*>(42));
    EXPECT_FALSE(task::isRunning(t));
    gDefaultManager->update(0.02f);
    EXPECT_EQ(events.got.size(), 1u);
}

void* readName(void* out) {
    pthread_getname_np(pthread_self(), static_cast<char*>(out), 32);
    return nullptr;
}

TEST_F(TaskTest, ThreadNamesAreCutTo15Characters) {
    char name[32] = {};
    task::Task* t = task::create(readName, name, "quv_resource_loader");
    while (task::isRunning(t)) task::sleep(1);
    EXPECT_STREQ(name, "quv_resource_lo");
    gDefaultManager->update(0.02f);

    char unnamed[32] = {};
    t = task::create(readName, unnamed, "");
    ASSERT_NE(t, nullptr);
    while (task::isRunning(t)) task::sleep(1);
    gDefaultManager->update(0.02f);
    EXPECT_EQ(events.got.size(), 2u);
}

TEST_F(TaskTest, RemovingUnknownTaskIsLogged) {
    test::LogCapture cap;
    EXPECT_FALSE(task::_removeTask(reinterpret_cast<task::Task*>(0x1234)));
    EXPECT_TRUE(cap.contains("Fail to remove task, it is not found!\n"));
}

std::atomic<int> gAbandonedDone{0};
void* slowWork(void*) {
    while (!gRelease.load()) task::sleep(1);
    ++gAbandonedDone;
    return nullptr;
}

TEST(TaskShutdown, RunningTaskIsAbandonedAndFreesItself) {
    vary::init();
    QueueParams p;
    p.capacity = 4;
    vary::createQueue(0, &p);
    task::init();
    gRelease = false;
    gAbandonedDone = 0;
    task::Task* t = task::create(slowWork, nullptr, "slow");
    ASSERT_NE(t, nullptr);
    task::shutdown();
    gRelease = true;
    while (gAbandonedDone.load() == 0) task::sleep(1);
    task::sleep(20);  // let the thread finish freeing its record before the leak check
    vary::shutdown();
}

TEST(TaskSleep, ZeroReturnsAtOnce) { task::sleep(0); }

}  // namespace
