// The chat's text rules and message records without a server: the length limit and
// the swear-word filter, the signed and encrypted body (byte-exact), record set-up from
// history entries and from received stanzas.

#include <gtest/gtest.h>
#include <strophe.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/plist/plist.h"
#include "network/chat/ChatMessageResponse.h"
#include "network/chat/chat.h"
#include "network/chat/private/chat_private.h"
#include "network/chat/private/xmpp_reader.h"
#include "tests/support/LogCapture.h"
#include "tools/encoding/base64.h"
#include "tools/encryption/encryption.h"

namespace {

std::unique_ptr<plist::Element> parse(const std::string& body) {
    const std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
    return std::unique_ptr<plist::Element>(plist::load(doc.c_str(), static_cast<uint32_t>(doc.size()), nullptr));
}

void loadFilter(const std::string& dictEntries) {
    auto root = parse("<dict>" + dictEntries + "</dict>");
    ASSERT_TRUE(root);
    chat::loadSwearingConfig(plist::Elem(root.get()));
}

std::string filtered(const std::string& text) { return chat::_checkForLengthAndSwearing(text.c_str()); }

std::string base64(const char* data, uint32_t size) {
    std::string out(base64_encoded_len(size), '\0');
    base64_encode(data, size, out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

// The chat key for the length of one test, then the previous one again.
class ChatKey {
public:
    explicit ChatKey(uint32_t key) : mPrevious(encryption::getDataKey()) { encryption::setDataKey(key); }
    ~ChatKey() { encryption::setDataKey(mPrevious); }

private:
    uint32_t mPrevious;
};

struct Encrypted {
    std::string bytes;
};

Encrypted encryptFor(const char* userId, const char* jid, const char* name, const char* text) {
    uint32_t length = 0;
    char* payload = chat::_encryptFor(userId, jid, name, text, &length);
    Encrypted e;
    if (payload) e.bytes.assign(payload, length);
    free(payload);
    return e;
}

chat::AbstractMessageResponse recordFor(const char* userId, const char* jid, const char* name, const std::string& body) {
    chat::AbstractMessageResponse r;
    r.setup(userId, jid, name, "room@conference.localhost", "text", 0, body.data(), static_cast<uint32_t>(body.size()),
            false, "");
    return r;
}

class ChatFilter : public ::testing::Test {
protected:
    void TearDown() override { loadFilter(""); }
};

}  // namespace

TEST_F(ChatFilter, WholeWordsAreReplacedOrRemovedAndOnlyAsciiIsLowered) {
    const struct {
        const char* config;
        const char* in;
        const char* out;
    } cases[] = {
        {"<key>words</key><array><string>bad</string></array><key>replaceWith</key><string>*</string>", "Bad, sad",
         "***, sad"},
        {"<key>words</key><array><string>bad</string></array><key>replaceWith</key><string>*</string>", "badge",
         "badge"},
        {"<key>words</key><array><string>bad</string></array><key>replaceWith</key><string>*</string>",
         "bad badbad bad.", "*** badbad ***."},
        {"<key>words</key><array><string>bad</string></array>", "a bad b", "a  b"},
        {"<key>words</key><array><string>bad</string></array><key>replaceWith</key><string></string>", "bad,bad",
         ","},
        // Only 'A' to 'Z' are lowered: the list's 'ä' does not match 'Ä'.
        {"<key>words</key><array><string>\xC3\xA4h</string></array><key>replaceWith</key><string>#</string>",
         "\xC3\x84h \xC3\xA4h", "\xC3\x84h ##"},
        {"<key>words</key><array/><key>replaceWith</key><string>*</string>", "bad", "bad"},
        // Own delimiters replace the default set; the first character of replaceWith counts.
        {"<key>words</key><array><string>bad</string></array><key>delimeters</key><string>-</string>"
         "<key>replaceWith</key><string>xy</string>",
         "bad-bad bad", "xxx-bad bad"},
    };
    for (const auto& c : cases) {
        loadFilter(c.config);
        EXPECT_EQ(filtered(c.in), c.out) << c.config << " / " << c.in;
    }
}

TEST_F(ChatFilter, TextsAreCutAt1024CodeUnitsWithAWarning) {
    test::LogCapture log;
    EXPECT_EQ(filtered(std::string(1024, 'a')), std::string(1024, 'a'));
    EXPECT_FALSE(log.contains("Message is too long"));
    EXPECT_EQ(filtered(std::string(1025, 'a')), std::string(1024, 'a'));
    EXPECT_TRUE(log.contains("Message is too long (1025), cutting to (1024)...\n!"));
    // Units, not bytes: 1,024 two-byte letters stay whole.
    std::string cyrillic;
    for (int i = 0; i < 1024; ++i) cyrillic += "\xD0\x96";
    EXPECT_EQ(filtered(cyrillic), cyrillic);
}

TEST_F(ChatFilter, OverlongWordsAreCutWithTheStringAssertion) {
    test::LogCapture log;
    loadFilter("<key>words</key><array><string>" + std::string(40, 'w') +
               "</string><string></string></array><key>replaceWith</key><string>*</string>");
    EXPECT_TRUE(log.asserted("!*p"));
    EXPECT_EQ(filtered(std::string(31, 'w')), std::string(31, '*'));
}

TEST(ChatCipher, SignedAndEncryptedBodyIsByteExact) {
    ChatKey key(0x11223344);
    Encrypted e = encryptFor("u1", "u1@localhost", "Bob", "hi");
    EXPECT_EQ(base64(e.bytes.data(), static_cast<uint32_t>(e.bytes.size())), "fQcbISEEQSBECxt0dVEVIXZbSw==");

    chat::AbstractMessageResponse good = recordFor("u1", "u1@localhost", "Bob", e.bytes);
    ASSERT_TRUE(chat::decryptMessage(good));
    EXPECT_EQ(std::string(good.messageBody.c_str(), good.messageBody.length()), "hi");

    test::LogCapture log;
    chat::AbstractMessageResponse forged = recordFor("u1", "u1@localhost", "Bobx", e.bytes);
    EXPECT_FALSE(chat::decryptMessage(forged));
    EXPECT_TRUE(log.contains("Failed to decrypt incoming message! Signature is invalid!"));
}

TEST(ChatCipher, RoundTripKeepsEveryByteOfTheText) {
    const std::string text = "\xF0\x9F\x98\x80 emoji, \xD0\x96, quotes \"<&>\" and a long tail " + std::string(900, 'z');
    Encrypted e = encryptFor("player-7", "p7@localhost", "\xD0\x90nna", text.c_str());
    chat::AbstractMessageResponse r = recordFor("player-7", "p7@localhost", "\xD0\x90nna", e.bytes);
    ASSERT_TRUE(chat::decryptMessage(r));
    EXPECT_EQ(std::string(r.messageBody.c_str(), r.messageBody.length()), text);
}

TEST(ChatCipher, BrokenBodiesAreRefusedWithTheirLogs) {
    test::LogCapture log;
    // Nine bytes or fewer: the container itself is refused.
    chat::AbstractMessageResponse tiny = recordFor("u1", "j", "n", std::string(9, 'x'));
    EXPECT_FALSE(chat::decryptMessage(tiny));
    EXPECT_TRUE(log.contains("Failed to decrypt incoming message! Type is 'text'."));

    // A valid container whose payload is too short to carry a signature.
    uint32_t size = 0;
    char* shortPayload = encryption::xorEncryptCRC32("12345678", 8, encryption::getDataKey(), &size);
    chat::AbstractMessageResponse empty = recordFor("u1", "j", "n", std::string(shortPayload, size));
    free(shortPayload);
    EXPECT_FALSE(chat::decryptMessage(empty));
    EXPECT_TRUE(log.contains("Failed to decrypt incoming message! Invalid length!"));

    // One flipped bit fails the container's checksum.
    Encrypted e = encryptFor("u1", "j", "n", "hello");
    e.bytes[12] ^= 1;
    chat::AbstractMessageResponse flipped = recordFor("u1", "j", "n", e.bytes);
    EXPECT_FALSE(chat::decryptMessage(flipped));
}

TEST(ChatRecord, FieldSetupCutsOverlongFieldsAfterLoggingThem) {
    test::LogCapture log;
    chat::AbstractMessageResponse r;
    r.setup("u", "j", "n", "t", std::string(64, 'T').c_str(), 5, std::string(2049, 'b').data(), 2049, true, "c");
    EXPECT_EQ(r.type.length(), 63u);
    EXPECT_TRUE(log.contains("chat 'type' field is bigger than buffer, 64 (63 buffer size)"));
    EXPECT_EQ(r.messageBody.length(), 2049u);
    EXPECT_FALSE(log.contains("'messageBody'"));
    EXPECT_EQ(r.roomIndex, -1);
    EXPECT_TRUE(r.history);

    const std::string big(2050, 'b');
    r.setup(nullptr, nullptr, nullptr, "t", "x", 0, big.data(), 2050, false, nullptr);
    EXPECT_EQ(r.messageBody.length(), 2049u);
    EXPECT_TRUE(log.contains("chat 'messageBody' is bigger than buffer, 2050 (2049 buffer size)"));
    EXPECT_EQ(r.userId, "u");  // null leaves the field as it was
}

TEST(ChatCredentials, PortsAndWaitsOutOfRangeAreRefusedWithTheirLogs) {
    auto take = [](const std::string& entries) {
        const std::string text = "<plist><dict>" + entries + "</dict></plist>";
        std::unique_ptr<plist::Element> body(plist::load(text.data(), uint32_t(text.size()), nullptr));
        chat::_takeCredentials(plist::Elem(body.get()));
        return chat::_connectParams();
    };
    test::LogCapture log;
    chat::ConnectParams p = take("<key>custom_port</key><integer>5223</integer>"
                                 "<key>chat_runtime_timeout</key><integer>250</integer>");
    EXPECT_EQ(p.port, 5223);
    EXPECT_EQ(p.runtimeTimeout, 250);
    EXPECT_FALSE(log.contains("Chat credentials"));
    // A port past 16 bits is the library's default; a wait out of range keeps the last one.
    const struct {
        const char* entries;
        int port;
        const char* logged;
    } cases[] = {
        {"<key>custom_port</key><integer>70000</integer>", 0, "Chat credentials name port 70000"},
        {"<key>custom_port</key><integer>-1</integer>", 0, "Chat credentials name port -1"},
        {"<key>custom_port</key><integer>1</integer><key>chat_runtime_timeout</key><integer>2000000000</integer>", 1,
         "runtime timeout of 2000000000 ms; 250 ms is kept"},
        {"<key>chat_runtime_timeout</key><integer>-3</integer>", 0, "runtime timeout of -3 ms; 250 ms is kept"},
    };
    for (const auto& c : cases) {
        p = take(c.entries);
        EXPECT_EQ(p.port, c.port) << c.entries;
        EXPECT_EQ(p.runtimeTimeout, 250) << c.entries;
        EXPECT_TRUE(log.contains(c.logged)) << c.entries;
    }
    // No key keeps the wait as well.
    EXPECT_EQ(take("").runtimeTimeout, 250);
}

TEST(ChatRecord, HistoryEntriesNeedTheirVersionAndDecodeBase64) {
    test::LogCapture log;
    const std::string nameB64 = base64("Zo\xC3\xAB", 4);
    auto entry = [&](const std::string& version) {
        return parse("<dict><key>body</key><dict><key>#text</key><string>aGVsbG8=</string>"
                     "<key>@type</key><string>text</string><key>@userId</key><string>7</string>"
                     "<key>@_userJID</key><string>u7@localhost</string><key>@displayName</key><string>Z</string>"
                     "<key>@displayName_base64</key><string>" + nameB64 + "</string>"
                     "<key>@targetJID</key><string>r@c</string><key>@encode</key><string>base64</string>"
                     "<key>@customInfo</key><string>corpId=1,</string><key>@utc_timestamp</key><string>1600000000</string>" +
                     version + "</dict></dict>");
    };
    auto ok = entry("<key>@version</key><string>1</string>");
    chat::AbstractMessageResponse r;
    ASSERT_TRUE(chat::readHistoryEntry(plist::Elem(ok.get()), 2, r));
    EXPECT_EQ(std::string(r.messageBody.c_str(), r.messageBody.length()), "hello");
    EXPECT_EQ(r.displayName, "Zo\xC3\xAB");
    EXPECT_EQ(r.time, 1600000000);
    EXPECT_EQ(r.roomIndex, 2);
    EXPECT_TRUE(r.history);
    EXPECT_EQ(r.customInfo, "corpId=1,");

    auto v2 = entry("<key>@version</key><string>2</string>");
    EXPECT_FALSE(chat::readHistoryEntry(plist::Elem(v2.get()), 0, r));
    EXPECT_TRUE(log.contains("chat version mismatch: our version is: 1, incoming message version: '2'"));
    auto none = entry("");
    EXPECT_FALSE(chat::readHistoryEntry(plist::Elem(none.get()), 0, r));
}

namespace {

struct Stanza {
    explicit Stanza(const std::string& xml) {
        xmpp_initialize();
        ctx = xmpp_ctx_new(nullptr, nullptr);
        stanza = xmpp_stanza_new_from_string(ctx, xml.c_str());
    }
    ~Stanza() {
        if (stanza) xmpp_stanza_release(stanza);
        xmpp_ctx_free(ctx);
    }
    bool read(chat::AbstractMessageResponse& out) {
        return chat::detail::readMessageStanza(ctx, stanza, "me@localhost", "system@localhost", out);
    }
    xmpp_ctx_t* ctx;
    xmpp_stanza_t* stanza;
};

std::string bodyXml(const std::string& extraAttributes, const std::string& text) {
    return "<body type='text' targetJID='r@conference.localhost' userId='7' _userJID='u7@localhost' "
           "displayName='Z' customInfo='' encode='base64' " + extraAttributes + ">" + text + "</body>";
}

}  // namespace

TEST(ChatStanza, ReceivedStanzasAreReadOrSkippedWithTheirLogs) {
    test::LogCapture log;
    chat::AbstractMessageResponse r;
    {
        Stanza s("<message type='groupchat' from='r@conference.localhost/7'>" + bodyXml("version='1'", "aGk=") +
                 "<delay xmlns='urn:xmpp:delay' stamp='2020-01-02T03:04:05Z'/></message>");
        ASSERT_TRUE(s.read(r));
        EXPECT_EQ(std::string(r.messageBody.c_str(), r.messageBody.length()), "hi");
        EXPECT_EQ(r.senderJID, "r@conference.localhost/7");
        EXPECT_EQ(r.time, 1577934245);  // that instant in UTC, whatever the local zone
    }
    {
        Stanza s("<message type='groupchat'>" + bodyXml("version='2'", "aGk=") + "</message>");
        EXPECT_FALSE(s.read(r));
        EXPECT_TRUE(log.contains("chat version mismatch: our version is: 1, incoming message version: '2'"));
    }
    {
        Stanza s("<message type='error' from='x@localhost'><body>b</body><error type='cancel'>"
                 "<text xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'>no such user</text></error></message>");
        EXPECT_FALSE(s.read(r));
        EXPECT_TRUE(log.contains("Error is 'no such user'. Message skipped..."));
    }
    {
        Stanza s("<message type='error'><body>b</body><error type='cancel'><service-unavailable/></error></message>");
        EXPECT_FALSE(s.read(r));
        EXPECT_TRUE(log.contains("Error is '(null)'. Message skipped..."));
    }
    {
        Stanza s("<message type='groupchat'><subject/></message>");
        EXPECT_FALSE(s.read(r));
        EXPECT_TRUE(log.contains("Message received but has no 'body' attribute! Skipped..."));
    }
    {
        // A system message takes the system jid as its sender and the own jid as target.
        Stanza s("<message type='chat' from='system@localhost'><body type='system' version='1'>notice</body></message>");
        ASSERT_TRUE(s.read(r));
        EXPECT_EQ(r.userJID, "system@localhost");
        EXPECT_EQ(r.targetJID, "me@localhost");
        EXPECT_EQ(r.displayName, "system");
        EXPECT_EQ(std::string(r.messageBody.c_str()), "notice");
    }
}

TEST(ChatStanza, ShortDelayStampsAssertAndKeepTheServerTime) {
    test::LogCapture log;
    int64_t seconds = 0;
    EXPECT_FALSE(chat::detail::readDelayStamp("2020-01-02", &seconds));
    EXPECT_TRUE(log.asserted("res == 6"));
    EXPECT_FALSE(chat::detail::readDelayStamp("2020-00-02T01:01:01Z", &seconds));
    EXPECT_TRUE(chat::detail::readDelayStamp("1970-01-01T00:00:10.5Z", &seconds));
    EXPECT_EQ(seconds, 10);
}
