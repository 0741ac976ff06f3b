// The popup queue as scripts use it: names kept unique and in order, lists copied when
// added, and handles of a list that left the queue refused.

#include <gtest/gtest.h>

#include <string>

#include "core/plist/script/elem_exports.h"
#include "sources/tools/popup_queue.h"
#include "sources/tools/script/popup_queue_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace {

class PopupQueue : public ::testing::Test {
protected:
    void SetUp() override {
        registerElemExports();
        registerPopupQueueExports();
        ASSERT_TRUE(script.start());
        ASSERT_TRUE(script.run(R"(
            function list(v) local d = plist_createNewDict() d:addInt('v', v) return d end
            function keys()
                local t = {}
                for i = 0, popupQueue_size() - 1 do t[#t + 1] = popupQueue_keyAt(i) end
                return table.concat(t, ',')
            end
        )"));
    }
    void TearDown() override {
        popupQueue::shutdown();
        script.stop();
    }
    std::string eval(const std::string& e) { return script.eval(e); }
    bool run(const std::string& code) {
        std::string error;
        const bool ok = script.run(code, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    test::ScriptRunner script;
};

TEST_F(PopupQueue, NamesStayUniqueAndInOrder) {
    ASSERT_TRUE(run("popupQueue_add('a', list(1)) popupQueue_add('b', list(2)) popupQueue_add('c', list(3))"));
    ASSERT_TRUE(run("old = popupQueue_infoAt(0) popupQueue_add('a', list(4))"));
    EXPECT_EQ(eval("keys()"), "a,b,c");
    EXPECT_EQ(eval("popupQueue_infoAt(0):getElem('v'):getInt()"), "4");
    {
        test::LogCapture cap;
        EXPECT_EQ(eval("old:getElem('v'):getInt()"), "0") << "the replaced list is gone";
        EXPECT_TRUE(cap.contains("Elem used after its property list was freed"));
    }
    ASSERT_TRUE(run("popupQueue_remove('a')"));
    EXPECT_EQ(eval("keys()"), "b,c");
    EXPECT_EQ(eval("popupQueue_keyAt(0)"), "b");
    ASSERT_TRUE(run("popupQueue_remove('zzz') popupQueue_remove(nil)"));
    EXPECT_EQ(eval("keys()"), "b,c");
    EXPECT_EQ(eval("popupQueue_keyAt(popupQueue_size())"), "");
    EXPECT_EQ(eval("popupQueue_infoAt(popupQueue_size()):isValid()"), "false");
    EXPECT_EQ(eval("popupQueue_infoAt(1):getElem('v'):getInt()"), "3");
}

TEST_F(PopupQueue, TheQueueKeepsItsOwnCopy) {
    ASSERT_TRUE(run("d = list(7) popupQueue_add('k', d) d:clear()"));
    EXPECT_EQ(eval("popupQueue_infoAt(0):getElem('v'):getInt()"), "7");
    // A list of the queue itself can be given again.
    ASSERT_TRUE(run("popupQueue_add('k', popupQueue_infoAt(0))"));
    EXPECT_EQ(eval("popupQueue_infoAt(0):getElem('v'):getInt()"), "7");
    // Something that is no list queues the name without one.
    test::LogCapture cap;
    ASSERT_TRUE(run("popupQueue_add('n', 5)"));
    EXPECT_EQ(eval("keys()"), "k,n");
    EXPECT_EQ(eval("popupQueue_infoAt(1):isValid()"), "false");
}

TEST_F(PopupQueue, LongNamesAreCutAndShutdownEmptiesTheQueue) {
    test::LogCapture cap;
    ASSERT_TRUE(run("popupQueue_add(string.rep('x', 40), list(1))"));
    EXPECT_TRUE(cap.asserted("!*p"));
    EXPECT_EQ(eval("popupQueue_keyAt(0)"), std::string(31, 'x'));
    // The long name keeps naming its one entry.
    ASSERT_TRUE(run("popupQueue_add(string.rep('x', 40), list(2))"));
    EXPECT_EQ(eval("popupQueue_size()"), "1");
    EXPECT_EQ(eval("popupQueue_infoAt(0):getElem('v'):getInt()"), "2");
    ASSERT_TRUE(run("popupQueue_remove(string.rep('x', 35))"));
    EXPECT_EQ(eval("popupQueue_size()"), "0");
    ASSERT_TRUE(run("popupQueue_add(string.rep('x', 40), list(1))"));
    ASSERT_TRUE(run("held = popupQueue_infoAt(0)"));
    popupQueue::shutdown();
    EXPECT_EQ(eval("popupQueue_size()"), "0");
    cap.clear();
    EXPECT_EQ(eval("held:isValid()"), "false");
    EXPECT_TRUE(cap.contains("Elem used after its property list was freed"));
}

}  // namespace
