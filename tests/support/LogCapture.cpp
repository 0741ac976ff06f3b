#include "tests/support/LogCapture.h"

#include <mutex>

#include "core/platform_callbacks.h"
#include "core/quv_log.h"

namespace test {

namespace {
LogCapture* gActive = nullptr;
std::mutex gMutex;
}  // namespace

LogCapture::LogCapture() {
    {
        std::lock_guard<std::mutex> g(gMutex);
        gActive = this;
        mPrevAssertion = gPlatformCallbacks.onAssertion;
        gPlatformCallbacks.onAssertion = &LogCapture::onAssertion;
    }
    // Outside gMutex: a logging thread holds the sink's lock while onPiece takes gMutex.
    quv_log_detail::setSink(&LogCapture::onPiece, this);
}

LogCapture::~LogCapture() {
    quv_log_detail::setSink(nullptr, nullptr);
    std::lock_guard<std::mutex> g(gMutex);
    gPlatformCallbacks.onAssertion = mPrevAssertion;
    gActive = nullptr;
}

void LogCapture::onPiece(int, const char* text, void* self) {
    std::lock_guard<std::mutex> g(gMutex);
    static_cast<LogCapture*>(self)->mPieces.emplace_back(text);
}

void LogCapture::onAssertion(const char* file, int line, const char* expression, const char* extra) {
    std::lock_guard<std::mutex> g(gMutex);
    if (gActive) gActive->mAssertions.push_back({file, line, expression, extra});
}

std::string LogCapture::text() const {
    std::lock_guard<std::mutex> g(gMutex);
    std::string all;
    for (const auto& p : mPieces) all += p;
    return all;
}

bool LogCapture::contains(const std::string& needle) const { return text().find(needle) != std::string::npos; }

int LogCapture::count(const std::string& needle) const {
    std::string all = text();
    int n = 0;
    for (size_t pos = all.find(needle); pos != std::string::npos; pos = all.find(needle, pos + needle.size())) ++n;
    return n;
}

bool LogCapture::asserted(const std::string& expression) const {
    std::lock_guard<std::mutex> g(gMutex);
    for (const auto& a : mAssertions)
        if (a.expression == expression) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> g(gMutex);
    mPieces.clear();
    mAssertions.clear();
}

}  // namespace test
