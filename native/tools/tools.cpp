#include "tools/tools.h"

#include <zlib.h>

#include "core/prerequisites.h"
#include "tools/MD5.h"

namespace tools {

uint32_t crc32(const void* data, int len) {
    if (!data || len <= 0) return 0;
    return static_cast<uint32_t>(::crc32(0L, static_cast<const Bytef*>(data), static_cast<uInt>(len)));
}

void md5Hex(const void* data, int size, simple_string<33>& out) {
    out.clear();
    MD5Context ctx;
    md5Init(&ctx);
    if (data && size > 0) md5Update(&ctx, data, static_cast<uint32_t>(size));
    uint8_t digest[16];
    md5Final(&ctx, digest);
    for (uint8_t b : digest) out.appendFormat("%02x", b);
}

namespace {

void appendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Bytes a sequence takes from its lead byte; 1 for bytes that stand for themselves.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

const char* wideToUtf8(const char16_t* text, std::string* out) {
    thread_local std::string shared;
    std::string& s = out ? *out : shared;
    s.clear();
    if (!QUV_CHECK(text)) {
        s.push_back('\0');
        return s.c_str();
    }
    for (const char16_t* p = text;; ++p) {
        uint32_t cp = *p;
        // Only a real low surrogate completes a pair; anything else (the terminator
        // included) leaves the high unit on its own.
        if (cp >= 0xD800 && cp <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        appendUtf8(s, cp);
        if (!cp) break;
    }
    return s.c_str();
}

const char16_t* utf8ToWide(const char* text, std::u16string* out) {
    thread_local std::u16string shared;
    std::u16string& s = out ? *out : shared;
    s.clear();
    if (!QUV_CHECK(text)) {
        s.push_back(u'\0');
        return s.c_str();
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (;;) {
        int n = sequenceLength(*p);
        // A sequence cut short by the terminator: its lead byte stands for itself.
        for (int i = 1; i < n; ++i)
            if (!p[i]) n = 1;
        uint32_t cp;
        switch (n) {
            case 2: cp = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu); break;
            case 3: cp = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu); break;
            case 4:
                cp = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
                break;
            default: cp = p[0]; break;
        }
        if (cp >= 0x10000) {
            s.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            s.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            s.push_back(static_cast<char16_t>(cp));
        }
        if (!*p) break;
        p += n;
    }
    return s.c_str();
}

namespace {

const char* changeCase(std::string& s, const char* in, char from, char to) {
    s.assign(in ? in : "");
    for (char& c : s)
        if (c >= from && c <= static_cast<char>(from + 25)) c = static_cast<char>(c - from + to);
    return s.c_str();
}

}  // namespace

const char* toLowerCase(const char* s) {
    thread_local std::string result;
    return changeCase(result, s, 'A', 'a');
}

const char* toUpperCase(const char* s) {
    thread_local std::string result;
    return changeCase(result, s, 'a', 'A');
}

int getLastSlashPos(const char* path) {
    if (!path) return -1;
    int pos = -1;
    for (int i = 0; path[i]; ++i)
        if (path[i] == '/') pos = i;
    return pos;
}

void splitPath(const simple_string<512>& path, simple_string<256>* folder, simple_string<128>* fileName,
               simple_string<16>* ext, bool keepExtension) {
    if (folder) folder->clear();
    if (fileName) fileName->clear();
    if (ext) ext->clear();
    const int slash = getLastSlashPos(path.c_str());
    if (folder && slash > 0) folder->append(path.c_str(), static_cast<unsigned>(slash));
    simple_string<128> name(path.c_str() + slash + 1);
    int dotPos = -1;
    for (int i = static_cast<int>(name.length()) - 1; i >= 1; --i)
        if (name[static_cast<unsigned>(i)] == '.') {
            dotPos = i;
            break;
        }
    if (dotPos >= 1) {
        if (ext) ext->assign(name.c_str() + dotPos);
        if (!keepExtension) name.removeLast(name.length() - static_cast<unsigned>(dotPos));
    }
    if (fileName) *fileName = name;
}

}  // namespace tools
