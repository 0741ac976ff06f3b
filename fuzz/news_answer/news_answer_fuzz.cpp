// Outside bytes as the news' cached state answer ("news/last.data"), read the way the
// next start reads it: parsed, applied, the active list rebuilt. Whatever the bytes, every
// kept item has a name that stays inside the news folder, every text fits its slot, and
// the active list holds items of the answer in their window, the latest start first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "core/file/durable_writes.h"
#include "core/file/file.h"
#include "fuzz/support/quiet_protobuf.h"
#include "sources/gameAPI/protocol/news/news.h"

namespace news = gameAPI::news;

namespace {
constexpr int64_t kNow = 1'700'000'000;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    std::filesystem::create_directories("news_docs/news");
    file::Roots roots;
    roots.documents = "news_docs";
    file::init(roots);
    file::setDurableWrites(false);
    news::setClock({[] { return kNow; }, [] { return kNow; }});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!file::writeData(file::stDocuments, "news/last.data", data, static_cast<uint32_t>(size), true, false))
        return 0;
    news::loadCache();
    for (int i = 0; i < news::getNumNews(); ++i) {
        const news::NewsInfo* item = news::getNews(i);
        // One path component: its picture "news/<name>.png" stays in the folder (a name that
        // merely holds ".." names a file there).
        if (!item || item->name.empty() || strchr(item->name.c_str(), '/') || strchr(item->name.c_str(), '\\'))
            __builtin_trap();
        for (const auto& d : item->descriptions)
            if (d.size() > 8195) __builtin_trap();
    }
    int64_t previousStart = INT64_MAX;
    for (int i = 0; i < news::getNumActiveNews(); ++i) {
        const news::NewsInfo* item = news::getActiveNews(i);
        if (!item || item->startTime > previousStart || !(item->startTime <= kNow && kNow < item->endTime))
            __builtin_trap();
        previousStart = item->startTime;
    }
    if (const news::PrivateMessageInfo* message = news::getPrivateMessage()) {
        for (const auto& d : message->descriptions)
            if (d.size() > 8195) __builtin_trap();
    }
    if (news::hasMessageOfTheDay()) (void)news::getMessageOfTheDayText(0);
    news::clear();
    return 0;
}
