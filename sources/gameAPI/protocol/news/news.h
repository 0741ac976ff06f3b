#pragma once
// The news: news items (a picture, per-language titles and descriptions, a time window,
// like and dislike counts), private messages shown one at a time, and a message of the
// day with its own repeat interval. The state is asked of the server at most once per
// local hour (authentication forces it), the last good answer is kept in "news/last.data"
// so that the news shows at once on the next start, each item's picture is downloaded to
// "news/<name>[@2x].png", and event 144 tells the game that something new waits.
// Main thread only.

#include <cstdint>

#include "core/containers/simple_string.h"

class Material;

namespace game_logic::news {
class NewsServiceResponse;
}

namespace gameAPI::news {

constexpr int kNumLanguages = 18;
struct NewsInfo {
    simple_string<32> name;
    bool seen = false;
    int64_t startTime = 0;
    int64_t endTime = 0;
    int32_t eventStartTime = 0;
    simple_string<512> pictureUrl;
    simple_string<64> iconFile;  // "<name>.png" once the picture is on disk
    simple_string<512> titles[kNumLanguages];
    simple_string<8196> descriptions[kNumLanguages];
    int32_t likeCount = 0;
    int32_t dislikeCount = 0;
    bool canVote = true;
    simple_string<512> forumUrl;

    bool hasPicture() const { return !iconFile.empty(); }
};

struct PrivateMessageInfo {
    simple_string<32> id;
    simple_string<512> titles[kNumLanguages];
    simple_string<8196> descriptions[kNumLanguages];
    simple_string<512> forumUrl;
};

// The clocks the module reads; null members take the real ones (the local calendar clock
// for the hour and the windows, the request client's server time for the message of the
// day).
struct Clock {
    int64_t (*localSeconds)() = nullptr;
    int64_t (*serverTime)() = nullptr;
};
void setClock(const Clock& clock);

// The support mail, which lives in the game root above this module; without a sender
// the support action only tells the server and dismisses the message.
void setSupportMailSender(void (*send)());

void init();
void shutdown();

void requestState(bool force);
void onEvent(uint8_t id, void* data);
void loadCache();
void saveLastInfo();
// Replaces every item, message and the message of the day with those of `answer`.
void applyResponse(const game_logic::news::NewsServiceResponse& answer);
void clear();
void updateActiveNews();
void onImageDownloaded(bool success, const char* url, void* data, unsigned size, bool* keep);

// The active items: in their window and with their picture, the latest start first.
int getNumActiveNews();
const NewsInfo* getActiveNews(int index);
// The active item of that name; null (after the assertion for an empty name) when none.
NewsInfo* findActiveNews(const char* name);
bool hasNewNews();
// Marks an active item seen and tells the server; false when there is none.
bool setNewsSeen(const char* name);
bool openNewsForum(const char* name);
bool newsVote(const char* name, bool like);
// The item's picture as a material, or null.
Material* createNewsImage(const char* name);
// The texts of an active item in a language; "" without the item or for a language out
// of range (asserted).
const char* getNewsTitle(const char* name, int32_t language);
const char* getNewsDesc(const char* name, int32_t language);
// The start time as the scripts read it (its low 32 bits); 0 without the item.
int32_t getNewsStartTime(const char* name);
// True when the player has voted on the item (it can no longer be voted on).
bool isNewsVoted(const char* name);

const PrivateMessageInfo* getPrivateMessage();  // the first one, or null
bool hasPrivateMessage();
// The first message's texts in a language; "" as for the news.
const char* getPrivateMessageTitle(int32_t language);
const char* getPrivateMessageDesc(int32_t language);
bool popPrivateMessage();
bool openPrivateMessageForumAndPop();
bool openPrivateMessageSupportAndPop();

bool hasMessageOfTheDay();
const char* getMessageOfTheDayText(int language);
// The time the message of the day was last due, moved to now once its period passed.
int32_t updateMessageOfTheDayTime();

// For tests and tools.
int getNumNews();
const NewsInfo* getNews(int index);
int32_t getLastRequestHour();
bool isRequesting();
int getNumPictureDownloads();  // pictures on their way
const char* getPlayerName();
bool isDebugRequest();

}  // namespace gameAPI::news
