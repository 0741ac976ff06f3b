#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "tests/support/LogCapture.h"

namespace {

std::string readLogFile() {
    std::ifstream f("log.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(Log, PrefixFormsByLevel) {
    struct Case {
        int level;
        const char* file;
        const char* function;
        int line;
        const char* expected;
    } cases[] = {
        {elWarning, "C:\\src\\x\\a.cpp", "A::b", 7, " * a.cpp > A::b() [7]:  hello\n"},
        {elInfo, "native/core/a.cpp", "f", 1, " * a.cpp > f() [1]:  hello\n"},
        {elError, "MemoryBuffer.cpp", "MemoryBuffer::reallocate", 256,
         "## MemoryBuffer.cpp > MemoryBuffer::reallocate() [256]:  hello\n"},
        {elScript, "s.lua > f() [3]", "ignored", 0, " > s.lua > f() [3]:  hello\n"},
    };
    for (const Case& c : cases) {
        test::LogCapture cap;
        quv_log(c.level, c.file, c.function, c.line, "%s\n", "hello");
        EXPECT_EQ(cap.text(), c.expected) << "level " << c.level;
    }
}

TEST(Log, LevelsOutsideRangeWriteNothing) {
    test::LogCapture cap;
    quv_log(6, "a.cpp", "f", 1, "x\n");
    quv_log(-1, "a.cpp", "f", 1, "x\n");
    EXPECT_EQ(cap.text(), "");
}

TEST(Log, AppendContinuesLineWithoutPrefix) {
    test::LogCapture cap;
    quv_log(elScript, "s.lua > f() [1]", "", 0, "%s", "a");
    quv_log_append(" %s", "b");
    quv_log_append("\n");
    EXPECT_EQ(cap.text(), " > s.lua > f() [1]:  a b\n");
}

TEST(Log, CriticalErrorRaisesAssertionAfterItsLine) {
    test::LogCapture cap;
    quv_log(elCriticalError, "a.cpp", "f", 3, "boom\n");
    std::string t = cap.text();
    size_t line = t.find("## a.cpp > f() [3]:  boom\n");
    size_t banner = t.find("!!!!!assertion fault in file native/core/quv_log at line 274 with expresion 'lvl != elCriticalError'");
    ASSERT_NE(line, std::string::npos);
    ASSERT_NE(banner, std::string::npos);
    EXPECT_LT(line, banner);
    EXPECT_TRUE(cap.asserted("lvl != elCriticalError"));
}

TEST(Log, LinesReachLogFileFlushed) {
    quv_log(elInfo, "a.cpp", "f", 1, "file marker %d\n", 12345);
    EXPECT_NE(readLogFile().find(" * a.cpp > f() [1]:  file marker 12345\n"), std::string::npos);
}

TEST(Log, SwitchedOffOutputsLeaveFileAndStdoutAloneButFeedTheSink) {
    quv_log(elInfo, "a.cpp", "f", 1, "before\n");  // the file exists from here on
    const std::string fileBefore = readLogFile();
    test::LogCapture cap;
    quv_log_detail::setStandardOutputs(false);
    testing::internal::CaptureStdout();
    quv_log(elError, "a.cpp", "f", 2, "quiet %d\n", 7);
    quv_log_append("more\n");
    const std::string out = testing::internal::GetCapturedStdout();
    quv_log_detail::setStandardOutputs(true);
    EXPECT_EQ(out, "");
    EXPECT_EQ(readLogFile(), fileBefore);
    EXPECT_EQ(cap.text(), "## a.cpp > f() [2]:  quiet 7\nmore\n");
    quv_log(elInfo, "a.cpp", "f", 3, "after\n");
    EXPECT_NE(readLogFile().find(" * a.cpp > f() [3]:  after\n"), std::string::npos);
}

TEST(Log, LongMessageIsWrittenWhole) {
    test::LogCapture cap;
    std::string big(20000, 'x');
    quv_log(elInfo, "a.cpp", "f", 1, "%s\n", big.c_str());
    EXPECT_NE(readLogFile().find(big + "\n"), std::string::npos);
}

TEST(Log, ConcurrentWritersKeepLinesWhole) {
    quv_log_detail::initLock();
    test::LogCapture cap;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) quv_log(elInfo, "t.cpp", "w", t, "line %d\n", i);
        });
    for (auto& th : threads) th.join();
    std::string log = readLogFile();
    for (int t = 0; t < 4; ++t)
        EXPECT_NE(log.find(" * t.cpp > w() [" + std::to_string(t) + "]:  line 199\n"), std::string::npos);
    // Every prefix is followed by its own message, never by another prefix.
    EXPECT_EQ(log.find("]:   * "), std::string::npos);
}

TEST(Log, ShortFunctionNameFromPrettyName) {
    char buf[128];
    struct {
        const char* pretty;
        const char* expected;
    } cases[] = {
        {"A::b", "A::b"},
        {"int MemoryBuffer::reallocate(unsigned int)", "MemoryBuffer::reallocate"},
        {"void (anonymous namespace)::helper()", "helper"},
        {"void {anonymous}::helper()", "helper"},
        {"int ns::(anonymous namespace)::Cache::find(const char*) const", "ns::Cache::find"},
        {"int ns::{anonymous}::Cache::find(const char*) const", "ns::Cache::find"},
        {"{anonymous}::Node* {anonymous}::Tree::root()", "Tree::root"},
        {"static std::vector<int> ns::C<T>::make(int) [T = int]", "ns::C<T>::make"},
        {"auto X::operator()(int) const", "X::operator()"},
    };
    for (auto& c : cases) EXPECT_STREQ(quv_log_detail::shortFunctionName(c.pretty, buf, sizeof(buf)), c.expected);
}

TEST(Log, MacroFillsPosition) {
    test::LogCapture cap;
    QUV_LOG_WARNING("w %d\n", 1);
    EXPECT_TRUE(cap.contains(" * log_test.cpp > "));
    EXPECT_TRUE(cap.contains("w 1\n"));
}

// --- assertions -------------------------------------------------------------

int gDiagnosticCalls = 0;
void countDiagnostic(const char*) { ++gDiagnosticCalls; }

TEST(Assert, BannerAndHookWithEmptyExtra) {
    test::LogCapture cap;
    gDiagnosticCalls = 0;
    gPlatformCallbacks.setDiagnosticText = countDiagnostic;
    _quv_log_assert("/src/native/core/x.cpp", 42, "index < mNumElems", "%s", "");
    gPlatformCallbacks.setDiagnosticText = nullptr;
    EXPECT_TRUE(cap.contains("## prerequisites > _quv_log_assert() [105]:  !!!!!assertion fault in file "
                             "/src/native/core/x.cpp at line 42 with expresion 'index < mNumElems'\n"));
    ASSERT_EQ(cap.assertions().size(), 1u);
    EXPECT_EQ(cap.assertions()[0].file, "x.cpp");
    EXPECT_EQ(cap.assertions()[0].line, 42);
    EXPECT_EQ(cap.assertions()[0].extra, "");
    EXPECT_FALSE(cap.contains("Additional info"));
    EXPECT_EQ(gDiagnosticCalls, 0);
}

TEST(Assert, ExtraTextGoesToDiagnosticHookAndLog) {
    test::LogCapture cap;
    gDiagnosticCalls = 0;
    gPlatformCallbacks.setDiagnosticText = countDiagnostic;
    _quv_log_assert("a.cpp", 1, "x", "value %d", 5);
    gPlatformCallbacks.setDiagnosticText = nullptr;
    EXPECT_TRUE(cap.contains("Additional info:\nvalue 5\n"));
    EXPECT_EQ(gDiagnosticCalls, 1);
    EXPECT_EQ(cap.assertions().at(0).extra, "value 5");
}

void scriptStack(char* out, unsigned size) { snprintf(out, size, "stack traceback:\n\tmain.lua:3"); }

TEST(Assert, ScriptCallStackIsAppended) {
    test::LogCapture cap;
    quv_assert_detail::setScriptStackProvider(scriptStack);
    _quv_log_assert("a.cpp", 1, "x", "info");
    quv_assert_detail::setScriptStackProvider(nullptr);
    EXPECT_EQ(cap.assertions().at(0).extra, "info, lua callstackstack traceback:\n\tmain.lua:3");
}

TEST(Assert, AssertionsDoNotNest) {
    test::LogCapture cap;
    static int hookCalls;
    hookCalls = 0;
    auto prev = gPlatformCallbacks.onAssertion;
    gPlatformCallbacks.onAssertion = [](const char*, int, const char*, const char*) {
        ++hookCalls;
        _quv_log_assert("inner.cpp", 2, "inner", "%s", "");
    };
    _quv_log_assert("outer.cpp", 1, "outer", "%s", "");
    gPlatformCallbacks.onAssertion = prev;
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(cap.count("!!!!!assertion fault"), 1);
    EXPECT_FALSE(quv_assert_detail::isAsserting());
}

TEST(Assert, CheckMacroReturnsTruthAndNamesExpression) {
    test::LogCapture cap;
    int a = 3;
    EXPECT_TRUE(QUV_CHECK(a == 3));
    EXPECT_FALSE(QUV_CHECK(a == 4));
    EXPECT_TRUE(cap.asserted("a == 4"));
    EXPECT_EQ(cap.assertions().size(), 1u);
}

// --- allocation ---------------------------------------------------------------

struct EventRecorder : event::Listener {
    std::vector<std::pair<int, uintptr_t>> got;
    void onEvent(uint8_t id, void* data) override { got.push_back({id, reinterpret_cast<uintptr_t>(data)}); }
};

TEST(Malloc, FailureLogsAndSendsEvent7) {
    test::LogCapture cap;
    EventManager* em = EventManager::instance();
    em->setEnabled(true);
    EventRecorder rec;
    em->registerListener(EVENT_MEMORY_ALLOCATION_FAILURE, &rec);
    quv_malloc_detail::setAllocator([](size_t) -> void* { return nullptr; });
    void* p = quv_malloc(100);
    quv_malloc_detail::setAllocator(nullptr);
    em->unregisterListener(EVENT_MEMORY_ALLOCATION_FAILURE, &rec);
    em->setEnabled(false);
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(cap.contains("## prerequisites > quv_malloc() [53]:  quv_malloc fail to allocate data with size 100\n"));
    ASSERT_EQ(rec.got.size(), 1u);
    EXPECT_EQ(rec.got[0], (std::pair<int, uintptr_t>{7, 100}));

    void* q = quv_malloc(16);
    EXPECT_NE(q, nullptr);
    free(q);
}

}  // namespace
