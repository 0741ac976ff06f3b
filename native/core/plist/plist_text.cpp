#include "core/plist/private/plist_text.h"

namespace plist::detail {

namespace {

constexpr char kCdataOpen[] = "<![CDATA[";
constexpr uint32_t kCdataOpenLen = 9;

void copyOut(char* out, uint32_t at, const char* src, uint32_t len) {
    if (out && len) memcpy(out + at, src, len);
}

uint32_t readPlain(const char* buf, uint32_t pos, uint32_t size, const char* closing, uint32_t closingLen, char* out,
                   uint32_t* end) {
    const uint32_t close = find(buf, pos, size, closing, closingLen);
    if (close == kNotFound) return kNotFound;
    copyOut(out, 0, buf + pos, close - pos);
    *end = close;
    return close - pos;
}

// Sections, with any plain text between them, up to the closing text.
uint32_t readSections(const char* buf, uint32_t pos, uint32_t size, const char* closing, uint32_t closingLen,
                      char* out, uint32_t* end) {
    uint32_t len = 0;
    uint32_t p = pos;
    for (;;) {
        if (startsWith(buf, p, size, kCdataOpen, kCdataOpenLen)) {
            const uint32_t sectionEnd = find(buf, p + kCdataOpenLen, size, "]]>");
            if (sectionEnd == kNotFound) return kNotFound;
            const uint32_t n = sectionEnd - (p + kCdataOpenLen);
            copyOut(out, len, buf + p + kCdataOpenLen, n);
            len += n;
            p = sectionEnd + 3;
            continue;
        }
        const uint32_t close = find(buf, p, size, closing, closingLen);
        if (close == kNotFound) return kNotFound;
        const uint32_t section = find(buf, p, close, kCdataOpen, kCdataOpenLen);
        const uint32_t stop = section == kNotFound ? close : section;
        copyOut(out, len, buf + p, stop - p);
        len += stop - p;
        p = stop;
        if (section == kNotFound) {
            *end = close;
            return len;
        }
    }
}

}  // namespace

void putText(Out& out, const char* s, uint32_t len) {
    const bool wrap = startsWith(s, 0, len, kCdataOpen, kCdataOpenLen) || find(s, 0, len, "</") != kNotFound;
    if (!wrap) {
        out.put(s, len);
        return;
    }
    // "]]>" cannot stand inside a section: it is split across two.
    out.put(kCdataOpen, kCdataOpenLen);
    uint32_t from = 0;
    for (uint32_t at = find(s, 0, len, "]]>"); at != kNotFound; at = find(s, from, len, "]]>")) {
        out.put(s + from, at + 2 - from);
        out.lit("]]><![CDATA[");
        from = at + 2;
    }
    out.put(s + from, len - from);
    out.lit("]]>");
}

uint32_t readText(const char* buf, uint32_t pos, uint32_t size, const char* closing, uint32_t closingLen, char* out,
                  uint32_t* end) {
    if (!startsWith(buf, pos, size, kCdataOpen, kCdataOpenLen))
        return readPlain(buf, pos, size, closing, closingLen, out, end);
    // Documents written before sections were understood hold such text as it stands, with
    // the section never closed: that is plain text. Measured first, so that nothing is
    // written for a reading that is then given up.
    uint32_t sectionsEnd = 0;
    const uint32_t len = readSections(buf, pos, size, closing, closingLen, nullptr, &sectionsEnd);
    if (len == kNotFound) return readPlain(buf, pos, size, closing, closingLen, out, end);
    if (out) readSections(buf, pos, size, closing, closingLen, out, &sectionsEnd);
    *end = sectionsEnd;
    return len;
}

}  // namespace plist::detail
