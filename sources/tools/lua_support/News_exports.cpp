// Binding file of the news. Items are named by their key and looked up among the active
// ones; a missing item answers false, 0 or an empty text.

#include "sources/tools/lua_support/News_exports.h"

#include "core/prerequisites.h"
#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/news/news.h"

QUV_LUA_DECLARE_CLASS(Material);

namespace {

namespace news = gameAPI::news;

bool languageOk(int32_t language) {
    if (language >= 0 && language < news::kNumLanguages) return true;
    QUV_ASSERT_AT(__FILE__, __LINE__, "language < numLanguages");
    return false;
}

bool hasNewNews() { return news::hasNewNews(); }
int32_t getNumNews() { return news::getNumActiveNews(); }
const char* getNewsName(int32_t index) {
    const news::NewsInfo* item = news::getActiveNews(index);
    return item ? item->name.c_str() : "";
}
bool isNewsPlayerSee(const char* name) {
    const news::NewsInfo* item = news::findActiveNews(name);
    return item && item->seen;
}
bool setNewsPlayerSee(const char* name) { return news::setNewsSeen(name); }
int32_t getNewsStartTime(const char* name) {
    const news::NewsInfo* item = news::findActiveNews(name);
    return item ? static_cast<int32_t>(static_cast<uint32_t>(item->startTime)) : 0;
}
int32_t getNewsEventStartTime(const char* name) {
    const news::NewsInfo* item = news::findActiveNews(name);
    return item ? item->eventStartTime : 0;
}
Material* createNewsImage(const char* name) { return news::createNewsImage(name); }
const char* getNewsTitle(const char* name, int32_t language) {
    const news::NewsInfo* item = news::findActiveNews(name);
    if (!item || !languageOk(language)) return "";
    return item->titles[language].c_str();
}
const char* getNewsDesc(const char* name, int32_t language) {
    const news::NewsInfo* item = news::findActiveNews(name);
    if (!item || !languageOk(language)) return "";
    return item->descriptions[language].c_str();
}
int32_t getNewsLikeCount(const char* name) {
    const news::NewsInfo* item = news::findActiveNews(name);
    return item ? item->likeCount : 0;
}
int32_t getNewsDislikeCount(const char* name) {
    const news::NewsInfo* item = news::findActiveNews(name);
    return item ? item->dislikeCount : 0;
}
bool isNewsVoted(const char* name) {
    const news::NewsInfo* item = news::findActiveNews(name);
    return item && !item->canVote;
}
bool openNewsForum(const char* name) { return news::openNewsForum(name); }
bool newsVote(const char* name, bool like) { return news::newsVote(name, like); }

bool hasPrivateMessage() { return news::getPrivateMessage() != nullptr; }
const char* getPrivateMessageTitle(int32_t language) {
    const news::PrivateMessageInfo* message = news::getPrivateMessage();
    if (!message || !languageOk(language)) return "";
    return message->titles[language].c_str();
}
const char* getPrivateMessageDesc(int32_t language) {
    const news::PrivateMessageInfo* message = news::getPrivateMessage();
    if (!message || !languageOk(language)) return "";
    return message->descriptions[language].c_str();
}
const char* getPrivateMessageForumURL() {
    const news::PrivateMessageInfo* message = news::getPrivateMessage();
    return message ? message->forumUrl.c_str() : "";
}
bool openPrivateMessageForumAndPop() { return news::openPrivateMessageForumAndPop(); }
bool openPrivateMessageSupportAndPop() { return news::openPrivateMessageSupportAndPop(); }
bool popPrivateMessage() { return news::popPrivateMessage(); }
bool hasMessageOfTheDay() { return news::hasMessageOfTheDay(); }
int32_t updateMessageOfTheDayTime() { return news::updateMessageOfTheDayTime(); }
const char* getMessageOfTheDayText(int32_t language) { return news::getMessageOfTheDayText(language); }

}  // namespace

void registerNewsExports() {
    lua::addFunction<"news_hasNewNews", &hasNewNews>();
    lua::addFunction<"news_getNumNews", &getNumNews>();
    lua::addFunction<"news_getNewsName", &getNewsName>();
    lua::addFunction<"news_isNewsPlayerSee", &isNewsPlayerSee>();
    lua::addFunction<"news_setNewsPlayerSee", &setNewsPlayerSee>();
    lua::addFunction<"news_getNewsStartTime", &getNewsStartTime>();
    lua::addFunction<"news_getNewsEventStartTime", &getNewsEventStartTime>();
    lua::addFunction<"news_createNewsImage", &createNewsImage>();
    lua::addFunction<"news_getNewsTitle", &getNewsTitle>();
    lua::addFunction<"news_getNewsDesc", &getNewsDesc>();
    lua::addFunction<"news_getNewsLikeCount", &getNewsLikeCount>();
    lua::addFunction<"news_getNewsDisikeCount", &getNewsDislikeCount>();
    lua::addFunction<"news_isNewsVoted", &isNewsVoted>();
    lua::addFunction<"news_openNewsForum", &openNewsForum>();
    lua::addFunction<"news_newsVote", &newsVote>();
    lua::addFunction<"news_hasPrivateMessage", &hasPrivateMessage>();
    lua::addFunction<"news_getPrivateMessageTitle", &getPrivateMessageTitle>();
    lua::addFunction<"news_getPrivateMessageDesc", &getPrivateMessageDesc>();
    lua::addFunction<"news_getPrivateMessageForumURL", &getPrivateMessageForumURL>();
    lua::addFunction<"news_openPrivateMessageForumAndPop", &openPrivateMessageForumAndPop>();
    lua::addFunction<"news_openPrivateMessageSupportAndPop", &openPrivateMessageSupportAndPop>();
    lua::addFunction<"news_popPrivateMessage", &popPrivateMessage>();
    lua::addFunction<"news_hasMessageOfTheDay", &hasMessageOfTheDay>();
    lua::addFunction<"news_updateMessageOfTheDayTime", &updateMessageOfTheDayTime>();
    lua::addFunction<"news_getMessageOfTheDayText", &getMessageOfTheDayText>();
}
