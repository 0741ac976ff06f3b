// The chat as scripts see it: the "chat_" functions over the module, and the message
// class, whose handle is good for one handler call only.

#include <gtest/gtest.h>

#include <string>

#include "core/Vary.h"
#include "core/event.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "lua/luaBind.h"
#include "network/chat/chat.h"
#include "network/chat/script/chat_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

QUV_LUA_DECLARE_CLASS(chat_lua::LentMessage);

namespace {

class ChatScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventManager::instance()->setEnabled(true);
        vary::init();
        QueueParams params;
        params.capacity = 16;
        params.maxStep = 1.0f;
        gDefaultManager->createQueue(ENGINE_VARY_APP_QUEUE, &params);
        quv_time::init();
        task::init();
        registerChatExports();
        ASSERT_TRUE(script.start());
    }
    void TearDown() override {
        chat::shutdown();
        script.stop();
        task::shutdown();
        quv_time::shutdown();
        vary::shutdown();
        EventManager::instance()->setEnabled(false);
    }

    test::ScriptRunner script;
};

}  // namespace

TEST_F(ChatScriptTest, BadRoomsAssertAndGiveFalseWithoutAScriptError) {
    test::LogCapture log;
    EXPECT_EQ(script.eval("chat_sendRoomMessage(-1, 'text', 'hi')"), "false");
    EXPECT_TRUE(log.asserted("roomId >= 0 && roomId < gChatRooms.size() && gXmpp"));
    EXPECT_EQ(script.eval("chat_isChatRoomAvailable(99)"), "false");
    EXPECT_TRUE(log.asserted("index >= 0 && index < gChatRooms.size()"));
    EXPECT_EQ(script.eval("chat_isRoomReady(7)"), "false");
    EXPECT_TRUE(log.asserted("roomId >= 0 && roomId < gChatRooms.size()"));
    EXPECT_EQ(script.eval("chat_getChatRoom(99)"), "nil");
    EXPECT_EQ(script.eval("chat_isConnected()"), "false");
    EXPECT_EQ(script.eval("chat_sendPrivateMessage('u2@localhost', 'private', 'x')"), "false");
}

TEST_F(ChatScriptTest, FunctionsReachTheModule) {
    test::LogCapture log;
    chat::init("u1", "Bob");
    EXPECT_EQ(script.eval("chat_sendRoomMessage(0, 'text', '')"), "true") << "empty: nothing to send";
    EXPECT_EQ(script.eval("chat_setChatRoom('corp@conference.localhost', 1)"), "true");
    EXPECT_EQ(script.eval("chat_getChatRoom(1)"), "corp@conference.localhost");
    EXPECT_EQ(script.eval("chat_isChatRoomAvailable(1)"), "false");
    EXPECT_EQ(script.eval("chat_isBusy()"), "true") << "the room waits for its history";
    EXPECT_EQ(script.eval("chat_isConnecting()"), "false");
    EXPECT_EQ(script.eval("chat_hasConnectionError()"), "false");
    EXPECT_EQ(script.eval("chat_sendRoomMessage(1, 'text', 'hi')"), "false");
    EXPECT_TRUE(log.contains("trying to send a message when chat is not yet ready (state = 0)!"));
    EXPECT_EQ(script.eval("chat_getUserJID()"), "");
    EXPECT_TRUE(script.run("chat_setAvailable(); chat_setRoomAvailable(1, true)"));
}

TEST_F(ChatScriptTest, AMessageIsReadDuringItsCallAndRefusedAfter) {
    chat::AbstractMessageResponse record;
    const std::string text("line one\0tail", 13);
    record.setup("u2", "u2@localhost", "Ann", "corp@conference.localhost", "text", 1600000000, text.data(),
                 static_cast<uint32_t>(text.size()), true, "corpId=7,");
    record.roomIndex = chat::rCorporation;
    {
        chat_lua::LentMessage lent(record);
        lua::push(gLuaState, &lent);
        lua_setglobal(gLuaState, "msg");
        const struct {
            const char* expr;
            const char* value;
        } reads[] = {
            {"msg:getUserId()", "u2"},
            {"msg:getUserJID()", "u2@localhost"},
            {"msg:getUserDisplayName()", "Ann"},
            {"msg:getTargetJID()", "corp@conference.localhost"},
            {"msg:getMessageTimeSeconds()", "1600000000"},
            {"msg:getType()", "text"},
            {"#msg:getMessage()", "13"},
            {"msg:isHistoryMessage()", "true"},
            {"msg:getChatroomId()", "1"},
            {"msg:getCustomInfo()", "corpId=7,"},
        };
        for (const auto& r : reads) EXPECT_EQ(script.eval(r.expr), r.value) << r.expr;
    }
    // The call is over: the handle the script kept is refused, not followed.
    std::string error;
    EXPECT_FALSE(script.run("local id = msg:getUserId()", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(script.run("chat_AbstractMessageResponse.getType(42)", &error));
}
