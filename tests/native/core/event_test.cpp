#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/event.h"
#include "tests/support/LogCapture.h"

namespace {

std::vector<std::string> gCalls;

struct Named : event::Listener {
    std::string name;
    std::function<void()> action;
    explicit Named(std::string n) : name(std::move(n)) {}
    void onEvent(uint8_t, void*) override {
        gCalls.push_back(name);
        if (action) action();
    }
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        em = EventManager::instance();
        em->setEnabled(true);
        gCalls.clear();
    }
    void TearDown() override { em->setEnabled(false); }
    EventManager* em = nullptr;
};

TEST_F(EventTest, AppendAndPrependOrder) {
    Named a("a"), b("b"), c("c");
    em->registerListener(80, &a, true);
    em->registerListener(80, &b, true);
    em->registerListener(80, &c, false);
    em->sendEvent(80, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c", "a", "b"}));
    for (Named* n : {&a, &b, &c}) em->unregisterListener(80, n);
    EXPECT_EQ(a.getNumRegistrations(), 0);
}

TEST_F(EventTest, UnregisterSelfDuringDispatchContinues) {
    Named a("a"), b("b");
    a.action = [&] { em->unregisterListener(81, &a); };
    em->registerListener(81, &a);
    em->registerListener(81, &b);
    em->sendEvent(81, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "b"}));
    gCalls.clear();
    em->sendEvent(81, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b"}));
    em->unregisterListener(81, &b);
}

TEST_F(EventTest, UnregisterNextDuringDispatchSkipsIt) {
    Named a("a"), b("b"), c("c");
    a.action = [&] { em->unregisterListener(82, &b); };
    em->registerListener(82, &a);
    em->registerListener(82, &b);
    em->registerListener(82, &c);
    em->sendEvent(82, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "c"}));
    em->unregisterListener(82, &a);
    em->unregisterListener(82, &c);
}

TEST_F(EventTest, RegisteredDuringDispatch) {
    Named a("a"), appended("appended"), prepended("prepended");
    a.action = [&] {
        if (!em->isRegistered(83, &appended, nullptr)) {
            em->registerListener(83, &appended, true);
            em->registerListener(83, &prepended, false);
        }
    };
    em->registerListener(83, &a);
    em->sendEvent(83, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "appended"}));
    for (Named* n : {&a, &appended, &prepended}) em->unregisterListener(83, n);
}

// A dispatch nested in a handler ends before the outer one: registrations the inner one
// removed must stay readable until the outer dispatch has moved past them.
TEST_F(EventTest, NestedDispatchRemovingOuterRegistrations) {
    Named a("a"), b("b"), c("c"), d("d");
    a.action = [&] { em->sendEvent(94, nullptr); };
    d.action = [&] {
        em->unregisterListener(93, &a);
        em->unregisterListener(93, &b);
    };
    em->registerListener(93, &a);
    em->registerListener(93, &b);
    em->registerListener(93, &c);
    em->registerListener(94, &d);
    em->sendEvent(93, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "d", "c"}));
    em->unregisterListener(93, &c);
    em->unregisterListener(94, &d);
}

// The last registration removes itself and appends another: the dispatch stands on the
// removed one, whose next link was empty, so the new one waits for the next dispatch.
TEST_F(EventTest, RemovedTailDoesNotReachLaterAppend) {
    Named a("a"), late("late");
    a.action = [&] {
        em->unregisterListener(95, &a);
        em->registerListener(95, &late);
    };
    em->registerListener(95, &a);
    em->sendEvent(95, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a"}));
    em->sendEvent(95, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "late"}));
    em->unregisterListener(95, &late);
}

TEST_F(EventTest, DisabledSendsNothing) {
    Named a("a");
    em->registerListener(84, &a);
    em->setEnabled(false);
    em->sendEvent(84, nullptr);
    EXPECT_TRUE(gCalls.empty());
    em->unregisterListener(84, &a);
}

int gCallbackCount = 0;
void callback(uint8_t, void* data) { gCallbackCount += static_cast<int>(reinterpret_cast<intptr_t>(data)); }

TEST_F(EventTest, CallbacksAndDoubleRegistration) {
    test::LogCapture cap;
    gCallbackCount = 0;
    EXPECT_TRUE(em->registerCallback(85, callback));
    EXPECT_FALSE(em->registerCallback(85, callback));
    EXPECT_TRUE(cap.asserted("!\"this event already registered!\""));
    EXPECT_TRUE(em->registerCallback(86, callback));
    em->sendEvent(85, reinterpret_cast<void*>(3));
    em->sendEvent(86, reinterpret_cast<void*>(4));
    EXPECT_EQ(gCallbackCount, 7);
    EXPECT_TRUE(em->unregisterListener(85, nullptr, callback));
    EXPECT_FALSE(em->unregisterListener(85, nullptr, callback));
    em->unregisterListener(86, nullptr, callback);
}

TEST_F(EventTest, FunctionObjectReplacesHandler) {
    Named a("a");
    int got = 0;
    em->registerListener(87, &a, nullptr, [&](void* d) { got = static_cast<int>(reinterpret_cast<intptr_t>(d)); }, true);
    em->sendEvent(87, reinterpret_cast<void*>(9));
    EXPECT_EQ(got, 9);
    EXPECT_TRUE(gCalls.empty());
    em->unregisterListener(87, &a);
}

TEST_F(EventTest, FunctionObjectMayUnregisterItself) {
    Named a("a");
    std::string big(100, 'x');  // captures beyond the small-buffer size
    int calls = 0;
    em->registerListener(
        88, &a, nullptr,
        [&, big](void*) {
            ++calls;
            em->unregisterListener(88, &a);
        },
        true);
    em->sendEvent(88, nullptr);
    em->sendEvent(88, nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(EventTest, NothingToCallStillRegistersWithAssertion) {
    test::LogCapture cap;
    EXPECT_TRUE(em->registerListener(89, nullptr, nullptr, nullptr, true));
    EXPECT_TRUE(cap.asserted("l || h || cb"));
    em->sendEvent(89, nullptr);
}

TEST_F(EventTest, DestroyingRegisteredListenerAsserts) {
    test::LogCapture cap;
    {
        Named a("a");
        em->registerListener(90, &a);
        a.action = nullptr;
        // Leaves scope registered: the destructor reports it. Unregister afterwards
        // so the manager keeps no dangling pointer.
        em->unregisterListener(90, &a);
        em->registerListener(90, &a);
        struct Probe : event::Listener {
            void onEvent(uint8_t, void*) override {}
        };
        auto* p = new Probe();
        em->registerListener(91, p);
        em->unregisterListener(91, p);
        delete p;
        EXPECT_TRUE(cap.assertions().empty());
        em->unregisterListener(90, &a);
    }
    struct Leaky : event::Listener {
        void onEvent(uint8_t, void*) override {}
        void fakeRegistration() { _numRegs = 1; }
    };
    {
        Leaky l;
        l.fakeRegistration();
    }
    EXPECT_TRUE(cap.asserted("_numRegs == 0"));
}

TEST_F(EventTest, SendFromOtherThreadRunsOnSenderUnderLock) {
    std::thread::id seen;
    struct T : event::Listener {
        std::thread::id* seen;
        void onEvent(uint8_t, void*) override { *seen = std::this_thread::get_id(); }
    } l;
    l.seen = &seen;
    em->registerListener(92, &l);
    std::thread th([&] { em->sendEvent(92, nullptr); });
    std::thread::id sender = th.get_id();
    th.join();
    EXPECT_EQ(seen, sender);
    em->unregisterListener(92, &l);
}

}  // namespace
