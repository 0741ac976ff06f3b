#include "sources/gameAPI/protocol/news/news.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/localization.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "core/quv_time.h"
#include "graphics/Material.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/stream/network_stream.h"
#include "news.pb.h"
#include "sources/gameAPI/logic/StarBase.h"

namespace gameAPI::news {
namespace {

using game_logic::news::NewsServiceResponse;

constexpr const char* kFolder = "news";
constexpr const char* kLastData = "news/last.data";
constexpr const char* kLastInfo = "news/last.info";
constexpr const char* kPlayerNameTag = "%player_name%";
constexpr unsigned kMaxDescription = 8195;
// The game's community pages, opened for an item without a forum thread of its own.
constexpr const char* kSocialPageRussian = "https://vk.com/korvessa";
constexpr const char* kSocialPageOther = "https://www.facebook.com/korvessa";
constexpr uint8_t kEvents[] = {EVENT_GS_REQUEST_FINISHED, EVENT_ACCOUNT_AUTHENTICATED, EVENT_APP_FOREGROUND,
                               EVENT_STAR_BASE_READY};

std::vector<std::unique_ptr<NewsInfo>> gNews;
std::vector<NewsInfo*> gActiveNews;
std::vector<std::unique_ptr<PrivateMessageInfo>> gPrivateMessages;
int32_t gMessageOfTheDayPeriod = 0;
simple_string<512> gMessageOfTheDay[kNumLanguages];
int32_t gModLastTime = 0;
int64_t gLastRequestHour = -1;
GSRequest* gStateRequest = nullptr;
bool gIsDebug = false;
simple_string<64> gPlayerName;
std::vector<std::string> gPictureDownloads;  // URLs in flight
Clock gClock;
void (*gSupportMail)() = nullptr;

int64_t localSeconds() { return gClock.localSeconds ? gClock.localSeconds() : quv_time::getSecondsSince1970(); }
int64_t serverTime() { return gClock.serverTime ? gClock.serverTime() : GSProtocol::getServerTimeCurrent(); }
int64_t currentHour() { return localSeconds() / 3600; }

bool hasText(const char* text) { return text && *text; }

void send(const char* path, const char* key, const char* value, const char* key2 = nullptr,
          const char* value2 = nullptr) {
    gs_protocol::KeyValues params;
    gs_protocol::add(params, key, value);
    if (key2) gs_protocol::add(params, key2, value2);
    GSProtocol::makeRequestImpl(path, params, GSProtocol::getDefaultQueue());
}

// "news/<name>[@2x].png": false (logged) for a name that would leave the news folder.
bool picturePath(const char* name, simple_string<512>& out) {
    out.clear();
    out.format("%s/%s%s.png", kFolder, name, TextureLoader::isNeed2x() ? "@2x" : "");
    if (!hasText(name) || strchr(name, '/') || !file::isConfinedName(out.c_str())) {
        QUV_LOG_ERROR("News item name '%s' is refused: its picture would leave the news folder\n", name ? name : "");
        return false;
    }
    return true;
}

template <unsigned N, class Text>
void fillTexts(simple_string<N> (&texts)[kNumLanguages], const Text& def,
               const google::protobuf::RepeatedPtrField<Text>& perLanguage, bool substitute) {
    for (auto& t : texts) t = def.text().c_str();
    for (const Text& entry : perLanguage) {
        const int language = localization::getLanguageByName(entry.language().c_str());
        if (language < 0 || language >= kNumLanguages) continue;
        if (!substitute || gPlayerName.empty()) {
            texts[language] = entry.text().c_str();
            continue;
        }
        std::string text = entry.text().c_str();
        const size_t tagLength = strlen(kPlayerNameTag);
        const size_t nameLength = gPlayerName.size();
        size_t at = text.find(kPlayerNameTag);
        while (at != std::string::npos) {
            if (text.size() - tagLength + nameLength > kMaxDescription) break;
            text.replace(at, tagLength, gPlayerName.c_str());
            at = text.find(kPlayerNameTag, at + nameLength);
        }
        texts[language] = text.c_str();
    }
}

bool isPng(const void* data, unsigned size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data && size > sizeof(kSignature) && memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

void startPictureDownload(const NewsInfo& item) {
    if (item.pictureUrl.empty()) return;
    for (const std::string& url : gPictureDownloads)
        if (url == item.pictureUrl.c_str()) return;  // already on its way
    if (network_stream::startRequestImpl(item.pictureUrl.c_str(), nullptr, nullptr, nullptr, 0, &onImageDownloaded))
        gPictureDownloads.emplace_back(item.pictureUrl.c_str());
}

bool inAnswer(const NewsServiceResponse& answer, const char* name) {
    for (const auto& n : answer.news())
        if (n.name() == name) return true;
    return false;
}

void onStateAnswer(const GSResponseInfo& info) {
    gStateRequest = nullptr;
    if (info.status != sCompleted) return;  // the hour stays unrecorded: the next trigger asks again
    // An empty body is an answer without news.
    const void* body = info.data ? static_cast<const void*>(info.data) : "";
    const uint32_t size = info.data ? info.dataSize : 0;
    NewsServiceResponse answer;
    if (!answer.ParseFromArray(body, static_cast<int>(size))) {
        QUV_LOG_WARNING("News state answer could not be read (%u bytes)\n", size);
        return;
    }
    applyResponse(answer);
    file::writeData(file::stDocuments, kLastData, body, size, true, false);
    gLastRequestHour = currentHour();
}

}  // namespace

void setClock(const Clock& clock) { gClock = clock; }
void setSupportMailSender(void (*sendMail)()) { gSupportMail = sendMail; }

void init() {
    gIsDebug = false;
    gLastRequestHour = -1;
    gStateRequest = nullptr;
    for (uint8_t id : kEvents) EventManager::instance()->registerCallback(id, &onEvent);
    if (!file::isDirectory(file::stDocuments, kFolder)) file::createDirectory(file::stDocuments, kFolder);
    loadCache();
    updateActiveNews();
    requestState(false);
}

void shutdown() {
    for (uint8_t id : kEvents) EventManager::instance()->unregisterListener(id, nullptr, &onEvent);
    clear();
    gStateRequest = nullptr;
    gLastRequestHour = -1;
    gPictureDownloads.clear();
    gPlayerName.clear();
}

void requestState(bool force) {
    if (gStateRequest) return;
    const int64_t hour = currentHour();
    if (hour == gLastRequestHour && !force) return;
    gs_protocol::KeyValues params;
    const char flag = gIsDebug ? 1 : 0;
    gs_protocol::add(params, "is_debug", 8, &flag, 1);
    gStateRequest = GSProtocol::makeRequestImpl("/proto_gs_api/news/state", params, GSProtocol::getDefaultQueue());
}

void onEvent(uint8_t id, void* data) {
    switch (id) {
        case EVENT_ACCOUNT_AUTHENTICATED: requestState(true); break;
        case EVENT_APP_FOREGROUND: requestState(false); break;
        case EVENT_STAR_BASE_READY: {
            const auto* base = static_cast<const StarBase*>(data);
            if (!base || base->getMode() != StarBase::modeOwn) return;
            // Once per game: the own base names the player.
            EventManager::instance()->unregisterListener(EVENT_STAR_BASE_READY, nullptr, &onEvent);
            gIsDebug = base->canManageOwnStarBase();
            gPlayerName.clear();
            const char* name = base->getPlayerInfo().getName();
            gPlayerName.append(name, static_cast<unsigned>(std::min<size_t>(strlen(name), 63)));
            requestState(false);
            break;
        }
        case EVENT_GS_REQUEST_FINISHED: {
            const auto* info = static_cast<const GSResponseInfo*>(data);
            if (info && gStateRequest && info->request == gStateRequest) onStateAnswer(*info);
            break;
        }
        default: break;
    }
}

void loadCache() {
    uint32_t size = 0;
    if (char* bytes = file::readData(file::stDocuments, kLastInfo, &size)) {
        plist::Element* root = plist::load(bytes, size, nullptr);
        gModLastTime = plist::Elem(root).get("mod_last_time").getInt(0);
        delete root;
        free(bytes);
    } else {
        gModLastTime = 0;
    }
    if (char* bytes = file::readData(file::stDocuments, kLastData, &size)) {
        NewsServiceResponse answer;
        if (answer.ParseFromArray(bytes, static_cast<int>(size))) applyResponse(answer);
        else QUV_LOG_WARNING("%s could not be read\n", kLastData);
        free(bytes);
    }
}

void saveLastInfo() {
    plist::Element* root = plist::createDict("", nullptr);
    char* bytes = nullptr;
    uint32_t size = 0;
    if (root) {
        plist::Elem(root).addInt("mod_last_time", gModLastTime);
        bytes = plist::save(root, true, &size);
    }
    if (bytes) file::writeData(file::stDocuments, kLastInfo, bytes, size, true, false);
    else QUV_LOG_INFO("Couldn't prepare plist for save to %s\n", kLastInfo);
    free(bytes);
    delete root;
}

void applyResponse(const NewsServiceResponse& answer) {
    for (const auto& item : gNews) {
        if (!item->hasPicture() || inAnswer(answer, item->name.c_str())) continue;
        simple_string<512> path;
        if (picturePath(item->name.c_str(), path)) file::remove(file::stDocuments, path.c_str());
    }
    clear();

    const int wantedScale = TextureLoader::isNeed2x() ? game_logic::news::SCALE_2X : game_logic::news::SCALE_1X;
    for (const auto& n : answer.news()) {
        simple_string<512> path;
        if (n.name().size() > 31 || !picturePath(n.name().c_str(), path)) continue;
        auto item = std::make_unique<NewsInfo>();
        item->name = n.name().c_str();
        item->seen = n.player_see();
        item->startTime = n.start_timestamp();
        item->endTime = n.end_timestamp();
        item->eventStartTime = n.has_event_start_timestamp() ? static_cast<int32_t>(n.event_start_timestamp()) : 0;
        item->likeCount = static_cast<int32_t>(n.like_count());
        item->dislikeCount = static_cast<int32_t>(n.dislike_count());
        item->canVote = !n.voted();
        item->forumUrl = n.forum_url().c_str();
        for (const auto& image : n.images()) {
            if (image.scale() != wantedScale) continue;
            // Pictures come only over TLS: no other scheme (file://, ftp://) reaches the transfer.
            if (image.url().compare(0, 8, "https://") == 0) item->pictureUrl = image.url().c_str();
            else QUV_LOG_ERROR("News item '%s': its picture URL is refused, it must start with https://\n",
                               item->name.c_str());
            break;
        }
        fillTexts(item->titles, n.title(), n.titles(), false);
        fillTexts(item->descriptions, n.message(), n.messages(), false);
        if (file::exists(file::stDocuments, path.c_str())) item->iconFile.format("%s.png", item->name.c_str());
        else startPictureDownload(*item);
        gNews.push_back(std::move(item));
    }
    for (const auto& m : answer.private_messages()) {
        auto message = std::make_unique<PrivateMessageInfo>();
        message->id = m.message_id().c_str();
        message->forumUrl = m.forum_url().c_str();
        fillTexts(message->titles, m.title(), m.titles(), false);
        fillTexts(message->descriptions, m.message(), m.messages(), true);
        gPrivateMessages.push_back(std::move(message));
    }
    if (answer.has_message_of_the_day()) {
        const auto& motd = answer.message_of_the_day();
        gMessageOfTheDayPeriod = static_cast<int32_t>(motd.show_interval());
        fillTexts(gMessageOfTheDay, motd.message(), motd.messages(), false);
    }
    updateActiveNews();
}

void clear() {
    gActiveNews.clear();
    gNews.clear();
    gPrivateMessages.clear();
    gMessageOfTheDayPeriod = 0;
    for (auto& text : gMessageOfTheDay) text.clear();
}

void updateActiveNews() {
    gActiveNews.clear();
    const int64_t now = localSeconds();
    bool anyUnseen = false;
    bool allPictures = true;
    for (const auto& item : gNews) {
        if (!(item->startTime <= now && now < item->endTime)) {
            if (!item->hasPicture()) allPictures = false;
            continue;
        }
        if (!item->seen) anyUnseen = true;
        if (!item->hasPicture()) {
            allPictures = false;
            continue;
        }
        auto at = gActiveNews.begin();
        while (at != gActiveNews.end() && (*at)->startTime > item->startTime) ++at;
        gActiveNews.insert(at, item.get());
    }
    if ((anyUnseen && allPictures) || !gPrivateMessages.empty())
        EventManager::instance()->sendEvent(EVENT_NEWS_WAITING, nullptr);
}

void onImageDownloaded(bool success, const char* url, void* data, unsigned size, bool*) {
    if (url) {
        for (auto it = gPictureDownloads.begin(); it != gPictureDownloads.end(); ++it)
            if (*it == url) {
                gPictureDownloads.erase(it);
                break;
            }
    }
    if (success && url && data && size > 0) {
        NewsInfo* item = nullptr;
        for (const auto& n : gNews)
            if (n->pictureUrl == url) {
                item = n.get();
                break;
            }
        simple_string<512> path;
        if (!item || !picturePath(item->name.c_str(), path)) {
            // An answer replaced the item meanwhile.
        } else if (!isPng(data, size)) {
            // An error page or a cut transfer never becomes the picture; a later answer tries again.
            QUV_LOG_ERROR("News picture of '%s' is not a PNG picture (%u bytes): not kept\n", item->name.c_str(), size);
        } else if (file::writeData(file::stDocuments, path.c_str(), data, size, true, false)) {
            item->iconFile.format("%s.png", item->name.c_str());
        }
    }
    updateActiveNews();
}

int getNumActiveNews() { return static_cast<int>(gActiveNews.size()); }

const NewsInfo* getActiveNews(int index) {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumActiveNews(), "index >= 0 && index < gActiveNews.size()"))
        return nullptr;
    return gActiveNews[static_cast<size_t>(index)];
}

NewsInfo* findActiveNews(const char* name) {
    if (!QUV_CHECK_AS(hasText(name), "name && *name")) return nullptr;
    for (NewsInfo* item : gActiveNews)
        if (item->name == name) return item;
    return nullptr;
}

bool hasNewNews() {
    for (const NewsInfo* item : gActiveNews)
        if (!item->seen) return true;
    return false;
}

bool setNewsSeen(const char* name) {
    NewsInfo* item = findActiveNews(name);
    if (!item) return false;
    item->seen = true;
    send("/proto_gs_api/news/news_view", "news_id", item->name.c_str());
    return true;
}

bool openNewsForum(const char* name) {
    const NewsInfo* item = findActiveNews(name);
    if (!item) return false;
    const char* url = item->forumUrl.c_str();
    if (!*url) url = localization::getCurrentLanguage() == 1 ? kSocialPageRussian : kSocialPageOther;
    send("/proto_gs_api/news/news_click_forum_thread", "news_id", item->name.c_str());
    if (!gPlatformCallbacks.openURL) return false;
    gPlatformCallbacks.openURL(url);
    return true;
}

bool newsVote(const char* name, bool like) {
    NewsInfo* item = findActiveNews(name);
    if (!item || !item->canVote) return false;
    if (like) ++item->likeCount;
    else ++item->dislikeCount;
    item->canVote = false;
    send("/proto_gs_api/news/news_vote", "news_id", item->name.c_str(), "vote", like ? "like" : "dislike");
    return true;
}

Material* createNewsImage(const char* name) {
    const NewsInfo* item = findActiveNews(name);
    if (!item) return nullptr;
    if (!item->hasPicture()) {
        QUV_LOG_ERROR("Fail to create news icon, because it does not exists!\n");
        return nullptr;
    }
    Material* imageMat = Material::createFromFile(item->iconFile.c_str(), kFolder, file::stDocuments);
    QUV_ASSERT_AS(imageMat, "imageMat");
    return imageMat;
}

namespace {
bool languageOk(int32_t language) {
    if (language >= 0 && language < kNumLanguages) return true;
    QUV_ASSERT_AT(__FILE__, __LINE__, "language < numLanguages");
    return false;
}

// The text of `texts` in the language, for an item or message that may be missing.
template <class Texts>
const char* textIn(const Texts* texts, int32_t language) {
    if (!texts || !languageOk(language)) return "";
    return (*texts)[language].c_str();
}
}  // namespace

const char* getNewsTitle(const char* name, int32_t language) {
    const NewsInfo* item = findActiveNews(name);
    return textIn(item ? &item->titles : nullptr, language);
}
const char* getNewsDesc(const char* name, int32_t language) {
    const NewsInfo* item = findActiveNews(name);
    return textIn(item ? &item->descriptions : nullptr, language);
}
int32_t getNewsStartTime(const char* name) {
    const NewsInfo* item = findActiveNews(name);
    return item ? static_cast<int32_t>(static_cast<uint32_t>(item->startTime)) : 0;
}
bool isNewsVoted(const char* name) {
    const NewsInfo* item = findActiveNews(name);
    return item && !item->canVote;
}

bool hasPrivateMessage() { return getPrivateMessage() != nullptr; }
const char* getPrivateMessageTitle(int32_t language) {
    const PrivateMessageInfo* message = getPrivateMessage();
    return textIn(message ? &message->titles : nullptr, language);
}
const char* getPrivateMessageDesc(int32_t language) {
    const PrivateMessageInfo* message = getPrivateMessage();
    return textIn(message ? &message->descriptions : nullptr, language);
}

const PrivateMessageInfo* getPrivateMessage() { return gPrivateMessages.empty() ? nullptr : gPrivateMessages[0].get(); }

bool popPrivateMessage() {
    if (gPrivateMessages.empty()) return false;
    send("/proto_gs_api/news/private_message_view", "message_id", gPrivateMessages[0]->id.c_str());
    gPrivateMessages.erase(gPrivateMessages.begin());
    return true;
}

bool openPrivateMessageForumAndPop() {
    const PrivateMessageInfo* message = getPrivateMessage();
    if (!message) return false;
    send("/proto_gs_api/news/private_message_click_forum_thread", "message_id", message->id.c_str());
    if (gPlatformCallbacks.openURL) gPlatformCallbacks.openURL(message->forumUrl.c_str());
    return popPrivateMessage();
}

bool openPrivateMessageSupportAndPop() {
    const PrivateMessageInfo* message = getPrivateMessage();
    if (!message) return false;
    send("/proto_gs_api/news/private_message_click_support", "message_id", message->id.c_str());
    if (gSupportMail) gSupportMail();
    else QUV_LOG_WARNING("No support mail sender: the support mail is not opened\n");
    return popPrivateMessage();
}

bool hasMessageOfTheDay() { return gMessageOfTheDayPeriod > 0; }

const char* getMessageOfTheDayText(int language) {
    if (!QUV_CHECK_AS(language >= 0 && language < kNumLanguages, "language < numLanguages")) return "";
    if (!QUV_CHECK_AS(hasMessageOfTheDay(), "can")) return "";
    return gMessageOfTheDay[language].c_str();
}

int32_t updateMessageOfTheDayTime() {
    if (gMessageOfTheDayPeriod <= 0) return 0;
    const int32_t now = static_cast<int32_t>(serverTime());
    const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(gModLastTime));
    if (elapsed >= gMessageOfTheDayPeriod) {
        gModLastTime = now;
        saveLastInfo();
    }
    return gModLastTime;
}

int getNumNews() { return static_cast<int>(gNews.size()); }
const NewsInfo* getNews(int index) {
    return index >= 0 && index < getNumNews() ? gNews[static_cast<size_t>(index)].get() : nullptr;
}
int32_t getLastRequestHour() { return static_cast<int32_t>(gLastRequestHour); }
bool isRequesting() { return gStateRequest != nullptr; }
int getNumPictureDownloads() { return static_cast<int>(gPictureDownloads.size()); }
const char* getPlayerName() { return gPlayerName.c_str(); }
bool isDebugRequest() { return gIsDebug; }

}  // namespace gameAPI::news
