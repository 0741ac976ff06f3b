#pragma once
// Captures every log piece and every assertion while alive, so that a test can say
// "this input gave a clear logged error" in one line.

#include <string>
#include <vector>

namespace test {

struct AssertionRecord {
    std::string file;
    int line;
    std::string expression;
    std::string extra;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // All captured text, pieces joined as they were written.
    std::string text() const;
    bool contains(const std::string& needle) const;
    int count(const std::string& needle) const;
    const std::vector<AssertionRecord>& assertions() const { return mAssertions; }
    bool asserted(const std::string& expression) const;
    void clear();

private:
    static void onPiece(int level, const char* text, void* self);
    static void onAssertion(const char* file, int line, const char* expression, const char* extra);

    std::vector<std::string> mPieces;
    std::vector<AssertionRecord> mAssertions;
    void (*mPrevAssertion)(const char*, int, const char*, const char*) = nullptr;
};

}  // namespace test
