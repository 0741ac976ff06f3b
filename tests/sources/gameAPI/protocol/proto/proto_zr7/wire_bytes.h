#pragma once
// Byte strings for wire tests of generated messages, written and shown as hex
// ("0A 03 61 62 63") so that an expectation reads like the field table it
// was computed from.

#include <google/protobuf/message_lite.h>
#include <google/protobuf/stubs/logging.h>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace wire {

// "0A 03 61" -> the three bytes; blanks are ignored.
inline std::string hex(std::string_view text) {
    std::string out;
    int high = -1;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// Bytes -> "0A 03 61", upper case, one blank between bytes.
inline std::string toHex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

inline std::string serialized(const google::protobuf::MessageLite& m) { return toHex(m.SerializeAsString()); }

// Parses `hexText` into `m` and reports the serialised result, or "parse failed".
inline std::string reserialized(google::protobuf::MessageLite& m, std::string_view hexText) {
    if (!m.ParseFromString(hex(hexText))) return "parse failed";
    return serialized(m);
}

using MessageFactory = std::function<std::unique_ptr<google::protobuf::MessageLite>()>;

// A factory of messages of type M filled by `fill`.
template <class M>
MessageFactory filled(std::function<void(M&)> fill) {
    return [fill] {
        auto m = std::make_unique<M>();
        fill(*m);
        return std::unique_ptr<google::protobuf::MessageLite>(std::move(m));
    };
}

template <class M>
MessageFactory blank() {
    return [] { return std::unique_ptr<google::protobuf::MessageLite>(std::make_unique<M>()); };
}

// A message and the bytes computed by hand for it.
struct Golden {
    const char* what;
    MessageFactory make;
    const char* bytes;
};

// The message serialises to exactly the bytes, and parsing the bytes gives a
// message that serialises to them again.
inline void expectGolden(const Golden& g) {
    SCOPED_TRACE(g.what);
    std::unique_ptr<google::protobuf::MessageLite> m = g.make();
    EXPECT_EQ(serialized(*m), g.bytes);
    std::unique_ptr<google::protobuf::MessageLite> fresh(m->New());
    EXPECT_EQ(reserialized(*fresh, g.bytes), g.bytes);
}

// A message that parses `in` (allowing missing required fields) and writes `out`.
struct Reparse {
    const char* what;
    MessageFactory make;
    const char* in;
    const char* out;
};

inline void expectReparse(const Reparse& r) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<google::protobuf::MessageLite> m = r.make();
    ASSERT_TRUE(m->ParsePartialFromString(hex(r.in)));
    EXPECT_EQ(toHex(m->SerializePartialAsString()), r.out);
}

// Collects what the protobuf runtime logs while alive.
class ProtobufLog {
public:
    ProtobufLog() { mPrev = google::protobuf::SetLogHandler(&ProtobufLog::onLog); sText().clear(); }
    ~ProtobufLog() { google::protobuf::SetLogHandler(mPrev); }
    ProtobufLog(const ProtobufLog&) = delete;
    ProtobufLog& operator=(const ProtobufLog&) = delete;
    const std::string& text() const { return sText(); }

private:
    static std::string& sText() {
        static std::string text;
        return text;
    }
    static void onLog(google::protobuf::LogLevel, const char*, int, const std::string& message) {
        sText() += message;
        sText() += '\n';
    }
    google::protobuf::LogHandler* mPrev = nullptr;
};

}  // namespace wire
