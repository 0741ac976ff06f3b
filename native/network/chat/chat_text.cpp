// Text rules of the chat: the length limit and swear-word filter of outgoing room texts,
// and the signature and encryption of every message body.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/prerequisites.h"
#include "network/chat/chat.h"
#include "network/chat/private/chat_private.h"
#include "tools/encryption/encryption.h"
#include "tools/tools.h"

namespace chat {

namespace {

constexpr unsigned kMaxTextUnits = 1024;
constexpr unsigned kSignatureLength = 8;

struct SwearingFilter {
    std::vector<simple_wstring<32>> words;
    simple_wstring<32> delimiters{u" ,."};
    char16_t replacement = 0;  // 0: matched words are removed
};

SwearingFilter gFilter;

bool isDelimiter(char16_t c) {
    for (unsigned i = 0; i < gFilter.delimiters.length(); ++i)
        if (gFilter.delimiters[i] == c) return true;
    return false;
}

// Replaces (or removes) every whole-word occurrence of `word` in both copies; the
// copies always have the same length.
void filterWord(std::u16string& out, std::u16string& match, const simple_wstring<32>& word) {
    const size_t length = word.length();
    size_t pos = 0;
    while ((pos = match.find(word.c_str(), pos, length)) != std::u16string::npos) {
        const bool startsWord = pos == 0 || isDelimiter(match[pos - 1]);
        const bool endsWord = pos + length >= match.size() || isDelimiter(match[pos + length]);
        if (!startsWord || !endsWord) {
            pos += length;
            continue;
        }
        if (gFilter.replacement) {
            out.replace(pos, length, length, gFilter.replacement);
            match.replace(pos, length, length, gFilter.replacement);
            pos += length;
        } else {
            out.erase(pos, length);
            match.erase(pos, length);
        }
    }
}

// CRC-32 of the joined sender fields as 8 lowercase hexadecimal digits.
void signatureOf(const char* userId, const char* jid, const char* name, char out[kSignatureLength + 1]) {
    simple_string<512> text;
    for (const char* part : {userId, jid, name}) {
        if (!part) continue;
        text.append(part, static_cast<unsigned>(strnlen(part, text.capacity - 1 - text.length())));
    }
    snprintf(out, kSignatureLength + 1, "%08x", tools::crc32(text.c_str(), static_cast<int>(text.length())));
}

}  // namespace

void loadSwearingConfig(plist::Elem root) {
    gFilter = SwearingFilter();
    std::u16string wide;
    plist::Elem words = root.get("words");
    for (int i = 0; i < words.getNumElems(); ++i) {
        tools::utf8ToWide(words.getAt(i).getString(""), &wide);
        if (wide.size() <= 1) continue;  // only the terminator
        gFilter.words.emplace_back();
        gFilter.words.back().append(wide.c_str());
    }
    tools::utf8ToWide(root.get("delimeters").getString(""), &wide);
    if (wide.size() > 1) gFilter.delimiters = wide.c_str();
    tools::utf8ToWide(root.get("replaceWith").getString(""), &wide);
    if (wide.size() > 1) gFilter.replacement = wide[0];
}

const char* _checkForLengthAndSwearing(const char* text) {
    std::u16string out;
    tools::utf8ToWide(text ? text : "", &out);
    out.pop_back();  // the terminator the conversion keeps
    if (out.size() > kMaxTextUnits) {
        QUV_LOG_WARNING("Message is too long (%d), cutting to (%d)...\n!", static_cast<int>(out.size()),
                        static_cast<int>(kMaxTextUnits));
        out.resize(kMaxTextUnits);
    }
    if (!gFilter.words.empty()) {
        std::u16string match = out;
        for (char16_t& c : match)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        for (const simple_wstring<32>& word : gFilter.words) filterWord(out, match, word);
    }
    return tools::wideToUtf8(out.c_str(), nullptr);
}

char* _encryptFor(const char* userId, const char* jid, const char* name, const char* text, uint32_t* outLength) {
    if (outLength) *outLength = 0;
    char signature[kSignatureLength + 1];
    signatureOf(userId, jid, name, signature);
    simple_string<kMaxTextUnits + 1> payload(signature);
    if (text) payload.append(text);
    uint32_t size = 0;
    char* encrypted =
        encryption::xorEncryptCRC32(payload.c_str(), payload.length(), encryption::getDataKey(), &size);
    if (encrypted && outLength) *outLength = size;
    return encrypted;
}

bool decryptMessage(AbstractMessageResponse& msg) {
    uint32_t size = 0;
    char* payload = encryption::xorDecryptCRC32(msg.messageBody.c_str(), msg.messageBody.length(),
                                                encryption::getDataKey(), &size);
    if (!payload) {
        QUV_LOG_ERROR("Failed to decrypt incoming message! Type is '%s'.\n", msg.type.c_str());
        return false;
    }
    bool ok = false;
    char signature[kSignatureLength + 1];
    signatureOf(msg.userId.c_str(), msg.userJID.c_str(), msg.displayName.c_str(), signature);
    if (size <= kSignatureLength) {
        QUV_LOG_ERROR("Failed to decrypt incoming message! Invalid length!\n");
    } else if (memcmp(payload, signature, kSignatureLength) != 0) {
        QUV_LOG_ERROR("Failed to decrypt incoming message! Signature is invalid!\n");
    } else {
        uint32_t messageSz = size - kSignatureLength;
        if (messageSz > AbstractMessageResponse::kMaxBody) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "messageSz <= msg->messageBody.maxLength()");
            messageSz = AbstractMessageResponse::kMaxBody;
        }
        msg.messageBody.clear();
        msg.messageBody.append(payload + kSignatureLength, messageSz);
        ok = true;
    }
    free(payload);
    return ok;
}

}  // namespace chat
