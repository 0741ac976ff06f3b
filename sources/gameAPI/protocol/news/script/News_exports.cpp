// Binding file of the news, named by their key among the active ones.

#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/news/news.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"

QUV_LUA_DECLARE_CLASS(Material);

namespace {

namespace news = gameAPI::news;

constexpr char kEmpty[] = "";

template <auto Field, auto Fallback>
constexpr auto newsField = lua::foundField<&news::findActiveNews, Field, Fallback>;

constexpr auto forumUrl = lua::foundField<&news::getPrivateMessage, &news::PrivateMessageInfo::forumUrl, kEmpty>;

}  // namespace

void registerNewsExports() {
    lua::addFunction<"news_hasNewNews", &news::hasNewNews>();
    lua::addFunction<"news_getNumNews", &news::getNumActiveNews>();
    lua::addFunction<"news_getNewsName", lua::foundField<&news::getActiveNews, &news::NewsInfo::name, kEmpty>>();
    lua::addFunction<"news_isNewsPlayerSee", newsField<&news::NewsInfo::seen, false>>();
    lua::addFunction<"news_setNewsPlayerSee", &news::setNewsSeen>();
    lua::addFunction<"news_getNewsStartTime", &news::getNewsStartTime>();
    lua::addFunction<"news_getNewsEventStartTime", newsField<&news::NewsInfo::eventStartTime, 0>>();
    lua::addFunction<"news_createNewsImage", &news::createNewsImage>();
    lua::addFunction<"news_getNewsTitle", &news::getNewsTitle>();
    lua::addFunction<"news_getNewsDesc", &news::getNewsDesc>();
    lua::addFunction<"news_getNewsLikeCount", newsField<&news::NewsInfo::likeCount, 0>>();
    lua::addFunction<"news_getNewsDisikeCount", newsField<&news::NewsInfo::dislikeCount, 0>>();
    lua::addFunction<"news_isNewsVoted", &news::isNewsVoted>();
    lua::addFunction<"news_openNewsForum", &news::openNewsForum>();
    lua::addFunction<"news_newsVote", &news::newsVote>();
    lua::addFunction<"news_hasPrivateMessage", &news::hasPrivateMessage>();
    lua::addFunction<"news_getPrivateMessageTitle", &news::getPrivateMessageTitle>();
    lua::addFunction<"news_getPrivateMessageDesc", &news::getPrivateMessageDesc>();
    lua::addFunction<"news_getPrivateMessageForumURL", forumUrl>();
    lua::addFunction<"news_openPrivateMessageForumAndPop", &news::openPrivateMessageForumAndPop>();
    lua::addFunction<"news_openPrivateMessageSupportAndPop", &news::openPrivateMessageSupportAndPop>();
    lua::addFunction<"news_popPrivateMessage", &news::popPrivateMessage>();
    lua::addFunction<"news_hasMessageOfTheDay", &news::hasMessageOfTheDay>();
    lua::addFunction<"news_updateMessageOfTheDayTime", &news::updateMessageOfTheDayTime>();
    lua::addFunction<"news_getMessageOfTheDayText", &news::getMessageOfTheDayText>();
}
