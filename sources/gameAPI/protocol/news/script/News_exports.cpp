// Binding file of the news. Items are named by their key and looked up among the active
// ones; a missing item answers false, 0 or an empty text.

#include "sources/gameAPI/protocol/news/script/News_exports.h"

#include "core/prerequisites.h"
#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/news/news.h"

QUV_LUA_DECLARE_CLASS(Material);

namespace {

namespace news = gameAPI::news;

constexpr char kEmpty[] = "";

template <auto Field, auto Fallback>
constexpr auto newsField = lua::foundField<&news::findActiveNews, Field, Fallback>;

constexpr auto forumUrl = lua::foundField<&news::getPrivateMessage, &news::PrivateMessageInfo::forumUrl, kEmpty>;

bool languageOk(int32_t language) {
    if (language >= 0 && language < news::kNumLanguages) return true;
    QUV_ASSERT_AT(__FILE__, __LINE__, "language < numLanguages");
    return false;
}

int32_t getNewsStartTime(const char* name) {
    const news::NewsInfo* item = news::findActiveNews(name);
    return item ? static_cast<int32_t>(static_cast<uint32_t>(item->startTime)) : 0;
}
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
bool isNewsVoted(const char* name) {
    const news::NewsInfo* item = news::findActiveNews(name);
    return item && !item->canVote;
}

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

}  // namespace

void registerNewsExports() {
    lua::addFunction<"news_hasNewNews", &news::hasNewNews>();
    lua::addFunction<"news_getNumNews", &news::getNumActiveNews>();
    lua::addFunction<"news_getNewsName", lua::foundField<&news::getActiveNews, &news::NewsInfo::name, kEmpty>>();
    lua::addFunction<"news_isNewsPlayerSee", newsField<&news::NewsInfo::seen, false>>();
    lua::addFunction<"news_setNewsPlayerSee", &news::setNewsSeen>();
    lua::addFunction<"news_getNewsStartTime", &getNewsStartTime>();
    lua::addFunction<"news_getNewsEventStartTime", newsField<&news::NewsInfo::eventStartTime, 0>>();
    lua::addFunction<"news_createNewsImage", &news::createNewsImage>();
    lua::addFunction<"news_getNewsTitle", &getNewsTitle>();
    lua::addFunction<"news_getNewsDesc", &getNewsDesc>();
    lua::addFunction<"news_getNewsLikeCount", newsField<&news::NewsInfo::likeCount, 0>>();
    lua::addFunction<"news_getNewsDisikeCount", newsField<&news::NewsInfo::dislikeCount, 0>>();
    lua::addFunction<"news_isNewsVoted", &isNewsVoted>();
    lua::addFunction<"news_openNewsForum", &news::openNewsForum>();
    lua::addFunction<"news_newsVote", &news::newsVote>();
    lua::addFunction<"news_hasPrivateMessage", &hasPrivateMessage>();
    lua::addFunction<"news_getPrivateMessageTitle", &getPrivateMessageTitle>();
    lua::addFunction<"news_getPrivateMessageDesc", &getPrivateMessageDesc>();
    lua::addFunction<"news_getPrivateMessageForumURL", forumUrl>();
    lua::addFunction<"news_openPrivateMessageForumAndPop", &news::openPrivateMessageForumAndPop>();
    lua::addFunction<"news_openPrivateMessageSupportAndPop", &news::openPrivateMessageSupportAndPop>();
    lua::addFunction<"news_popPrivateMessage", &news::popPrivateMessage>();
    lua::addFunction<"news_hasMessageOfTheDay", &news::hasMessageOfTheDay>();
    lua::addFunction<"news_updateMessageOfTheDayTime", &news::updateMessageOfTheDayTime>();
    lua::addFunction<"news_getMessageOfTheDayText", &news::getMessageOfTheDayText>();
}
