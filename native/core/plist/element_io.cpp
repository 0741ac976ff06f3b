#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/plist/elements.h"
#include "core/plist/plist.h"
#include "core/plist/private/plist_text.h"
#include "core/prerequisites.h"
#include "tools/encoding/base64.h"

// The per-element reader and writer of both forms.
namespace plist {

using namespace detail;

namespace {

struct Tag {
    const char* open;
    const char* close;
};
// Text form of each type: opening and closing around the value.
constexpr Tag kTags[tNum] = {
    {"<", "/>"},
    {"<integer>", "</integer>"},
    {"<real>", "</real>"},
    {"<data>", "</data>"},
    {"<string>", "</string>"},
    {"<array>\n", "</array>"},
    {"<dict>\n", "</dict>"},
};

thread_local int tDepth = 0;

// ---- binary values, shared by the elements' own reads and the document reader ----

inline bool readFixed(void* dst, const char* buf, uint32_t* pos, uint32_t size, uint32_t len) {
    if (!buf || *pos > size || size - *pos < len) return false;
    memcpy(dst, buf + *pos, len);
    *pos += len;
    return true;
}

inline bool readBinaryBool(Bool& e, const char* buf, uint32_t* pos, uint32_t bufSize) {
    const uint32_t bufPos = *pos;
    if (!QUV_CHECK(buf && bufPos < bufSize)) return false;
    e.set(buf[bufPos] != 0);
    *pos = bufPos + 1;
    return true;
}

template <typename T, typename V>
inline bool readBinaryNumber(T& e, const char* buf, uint32_t* pos, uint32_t bufSize) {
    V v;
    if (!PLIST_REQUIRE(readFixed(&v, buf, pos, bufSize, 4), "buf && bufPos+4 <= bufSize")) return false;
    e.set(v);
    return true;
}

// Data and String share the layout; a String adds its NUL (`extra` 1).
inline bool readBinaryBlock(Data& d, const char* buf, uint32_t* pos, uint32_t bufSize, uint32_t extra) {
    uint32_t len = 0;
    if (!PLIST_REQUIRE(readFixed(&len, buf, pos, bufSize, 4), "buf && bufPos + 4 <= bufSize")) return false;
    if (!PLIST_REQUIRE(len <= bufSize - *pos, "bufPos + dataSize <= bufSize")) return false;
    if (!d.allocateUnfilled(len + extra)) return false;
    if (len) memcpy(d.getBytes(), buf + *pos, len);
    if (extra) d.getBytes()[len] = 0;
    *pos += len;
    return true;
}

// Containers count how deep they nest; past kMaxDepth the document counts as damaged.
struct DepthGuard {
    DepthGuard() { ++tDepth; }
    ~DepthGuard() { --tDepth; }
    bool tooDeep() const {
        if (tDepth <= kMaxDepth) return false;
        QUV_LOG_ERROR("Property list nests deeper than %d levels\n", kMaxDepth);
        return true;
    }
};

Element* readBinaryElement(const char* buf, uint32_t* pos, uint32_t bufSize, bool named, Allocator* alloc);

// Creation and reading with the class known, so that both inline.
template <typename T, typename Read>
[[gnu::always_inline]] inline bool makeAndRead(Element** out, const char* name, uint32_t nameLen, Allocator* a,
                                               Read read) {
    T* elem = make<T>(name, nameLen, a);
    if (!QUV_CHECK(elem)) return false;
    if (!read(*elem)) {
        delete elem;
        return false;
    }
    *out = elem;
    return true;
}

Element* readTextValue(int elemType, const char* name, uint32_t nameLen, Allocator* a, const char* buf,
                       uint32_t* pos, uint32_t size) {
    const auto read = [&]<typename T>(T& e) { return e.T::read(buf, pos, size, false); };
    Element* elem = nullptr;
    switch (elemType) {
        case tBool: makeAndRead<Bool>(&elem, name, nameLen, a, read); break;
        case tInt: makeAndRead<Int>(&elem, name, nameLen, a, read); break;
        case tFloat: makeAndRead<Float>(&elem, name, nameLen, a, read); break;
        case tData: makeAndRead<Data>(&elem, name, nameLen, a, read); break;
        case tString: makeAndRead<String>(&elem, name, nameLen, a, read); break;
        case tArray: makeAndRead<Array>(&elem, name, nameLen, a, read); break;
        case tDict: makeAndRead<Dict>(&elem, name, nameLen, a, read); break;
        default: break;
    }
    return elem;
}

Element* readBinaryElement(const char* buf, uint32_t* pos, uint32_t bufSize, bool named, Allocator* alloc) {
    const uint32_t bufPos = pos ? *pos : bufSize;
    if (!QUV_CHECK(buf && bufPos < bufSize)) return nullptr;
    uint32_t p = bufPos;
    const char* name = nullptr;
    uint32_t nameLen = 0;
    if (named) {
        nameLen = static_cast<uint8_t>(buf[p++]);
        if (!PLIST_REQUIRE(static_cast<uint64_t>(p) + nameLen < bufSize, "bufPos + nameLen < bufSize")) return nullptr;
        name = buf + p;
        p += nameLen;
    }
    const uint8_t elemType = static_cast<uint8_t>(buf[p++]);
    Element* elem = nullptr;
    bool ok = false;
    switch (elemType) {
        case tBool: ok = makeAndRead<Bool>(&elem, name, nameLen, alloc, [&](Bool& e) {
            return readBinaryBool(e, buf, &p, bufSize);
        }); break;
        case tInt: ok = makeAndRead<Int>(&elem, name, nameLen, alloc, [&](Int& e) {
            return readBinaryNumber<Int, int32_t>(e, buf, &p, bufSize);
        }); break;
        case tFloat: ok = makeAndRead<Float>(&elem, name, nameLen, alloc, [&](Float& e) {
            return readBinaryNumber<Float, float>(e, buf, &p, bufSize);
        }); break;
        case tData: ok = makeAndRead<Data>(&elem, name, nameLen, alloc, [&](Data& e) {
            return readBinaryBlock(e, buf, &p, bufSize, 0);
        }); break;
        case tString: ok = makeAndRead<String>(&elem, name, nameLen, alloc, [&](String& e) {
            return readBinaryBlock(e, buf, &p, bufSize, 1);
        }); break;
        case tArray: ok = makeAndRead<Array>(&elem, name, nameLen, alloc, [&](Array& e) {
            return e.Array::read(buf, &p, bufSize, true);
        }); break;
        case tDict: ok = makeAndRead<Dict>(&elem, name, nameLen, alloc, [&](Dict& e) {
            return e.Array::read(buf, &p, bufSize, true);
        }); break;
        default: QUV_ASSERT(elemType < tNum); return nullptr;
    }
    if (!ok) return nullptr;
    *pos = p;
    return elem;
}

// Type of the opening tag at `p` and its length; tNum when none matches. `empty` is set
// for the self-closing container forms.
int matchTag(const char* buf, uint32_t p, uint32_t size, uint32_t* tagLen, bool* empty) {
    *empty = false;
    struct Opening {
        const char* text;
        uint32_t len;
        int type;
        bool empty;
    };
    static constexpr Opening kOpenings[] = {
        {"<true", 5, tBool, false},      {"<false", 6, tBool, false},  {"<integer>", 9, tInt, false},
        {"<real>", 6, tFloat, false},    {"<data>", 6, tData, false},  {"<string>", 8, tString, false},
        {"<ustring>", 9, tString, false}, {"<array>", 7, tArray, false}, {"<dict>", 6, tDict, false},
        {"<array/>", 8, tArray, true},   {"<dict/>", 7, tDict, true},
    };
    if (p + 1 >= size) return tNum;
    const char first = buf[p + 1];
    for (const Opening& o : kOpenings) {
        if (o.text[1] != first || !startsWith(buf, p, size, o.text, o.len)) continue;
        *tagLen = o.len;
        *empty = o.empty;
        return o.type;
    }
    return tNum;
}

Element* readTextElement(const char* buf, uint32_t* pos, uint32_t bufSize, bool named, Allocator* alloc) {
    uint32_t p = *pos;
    char name[256];
    uint32_t nameLen = 0;
    if (named && startsWith(buf, p, bufSize, "<key>")) {
        uint32_t close = 0;
        const uint32_t strLen = detail::readText(buf, p + 5, bufSize, "</key>", 6, nullptr, &close);
        if (!PLIST_REQUIRE(strLen != kNotFound, "nextElem")) return nullptr;
        // clang-format off
        if (!QUV_CHECK(strLen < (sizeof(name)/sizeof(name[0])))) return nullptr;
        // clang-format on
        detail::readText(buf, p + 5, bufSize, "</key>", 6, name, &close);
        nameLen = strLen;
        p = findChar(buf, close + 6, bufSize, '<');
        if (!PLIST_REQUIRE(p != kNotFound, "nextElem")) return nullptr;
    }
    uint32_t tagLen = 0;
    bool empty = false;
    const int elemType = matchTag(buf, p, bufSize, &tagLen, &empty);
    if (!QUV_CHECK(elemType < tNum)) return nullptr;
    p += tagLen;
    if (empty) {
        Element* elem = createElement(elemType, name, nameLen, alloc);
        if (elem) *pos = nextElem(buf, p, bufSize);
        return elem;
    }
    Element* elem = readTextValue(elemType, name, nameLen, alloc, buf, &p, bufSize);
    if (elem) *pos = p;
    return elem;
}

}  // namespace

// ---- Bool ----

template <>
uint32_t Bool::write(char* buf, bool binary, uint32_t) const {
    Out out{buf};
    if (binary) out.byte(get() ? 1 : 0);
    else if (get()) out.lit("true");
    else out.lit("false");
    return out.n;
}

template <>
bool Bool::read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) {
    if (binary) return readBinaryBool(*this, buf, pos, bufSize);
    const uint32_t p = *pos;
    set(p >= 4 && memcmp(buf + p - 4, "true", 4) == 0);
    const uint32_t close = find(buf, p, bufSize, "/>");
    if (!PLIST_REQUIRE(close != kNotFound, "nextElem")) return false;
    *pos = nextElem(buf, close + 2, bufSize);
    return true;
}

// ---- Int ----

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// As atoi, within [p, end): blanks, a sign, digits; clamped to the 32-bit range.
int32_t parseInt(const char* p, const char* end) {
    while (p < end && isBlank(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    int64_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 0x80000000LL) v = 0x80000000LL;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<int32_t>(v);
}

// As atof, within [p, end).
float parseFloat(const char* p, const char* end) {
    while (p < end && isBlank(*p)) ++p;
    if (p < end && *p == '+') ++p;
    float v = 0.f;
    const auto res = std::from_chars(p, end, v);
    if (res.ec == std::errc()) return v;
    // Out of range or unusual spellings: strtof on a bounded copy.
    char tmp[64];
    const size_t n = static_cast<size_t>(end - p) < sizeof(tmp) - 1 ? static_cast<size_t>(end - p) : sizeof(tmp) - 1;
    memcpy(tmp, p, n);
    tmp[n] = 0;
    return strtof(tmp, nullptr);
}

// Reads a number's text up to its closing tag and moves past it.
template <typename Parse>
bool readNumber(const char* buf, uint32_t* pos, uint32_t size, const char* closing, uint32_t closingLen,
                Parse parse) {
    const uint32_t close = find(buf, *pos, size, closing, closingLen);
    if (!PLIST_REQUIRE(close != kNotFound, "nextElem")) return false;
    parse(buf + *pos, buf + close);
    *pos = nextElem(buf, close + closingLen, size);
    return true;
}

}  // namespace

template <>
uint32_t Int::write(char* buf, bool binary, uint32_t) const {
    Out out{buf};
    if (binary) {
        const int32_t v = get();
        out.put(&v, 4);
    } else {
        char tmp[16];
        const auto res = std::to_chars(tmp, tmp + sizeof(tmp), get());
        out.put(tmp, static_cast<uint32_t>(res.ptr - tmp));
    }
    return out.n;
}

template <>
bool Int::read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) {
    if (binary) return readBinaryNumber<Int, int32_t>(*this, buf, pos, bufSize);
    return readNumber(buf, pos, bufSize, "</integer>", 10, [this](const char* b, const char* e) {
        set(parseInt(b, e));
    });
}

// ---- Float ----

namespace {

// "%f" as the format has it, unless that text would not read back as the same value
// (small magnitudes); then the shortest form that does.
uint32_t formatFloat(float v, char* out, uint32_t cap) {
    int n = snprintf(out, cap, "%f", static_cast<double>(v));
    const float back = strtof(out, nullptr);
    const bool same = std::isnan(v) ? std::isnan(back) : memcmp(&back, &v, sizeof(v)) == 0;
    if (!same) n = snprintf(out, cap, "%.9g", static_cast<double>(v));
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

}  // namespace

template <>
uint32_t Float::write(char* buf, bool binary, uint32_t) const {
    Out out{buf};
    if (binary) {
        const float v = get();
        out.put(&v, 4);
    } else {
        char tmp[64];  // FLT_MAX takes 46 characters in "%f"
        out.put(tmp, formatFloat(get(), tmp, sizeof(tmp)));
    }
    return out.n;
}

template <>
bool Float::read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) {
    if (binary) return readBinaryNumber<Float, float>(*this, buf, pos, bufSize);
    return readNumber(buf, pos, bufSize, "</real>", 7, [this](const char* b, const char* e) {
        set(parseFloat(b, e));
    });
}


uint32_t Data::write(char* buf, bool binary, uint32_t) const {
    Out out{buf};
    const uint32_t len = getLength();
    if (binary) {
        out.u32(len);
        if (len) out.put(getBytes(), len);
    } else if (len) {
        const uint32_t textLen = base64_encoded_len(len);
        if (buf) base64_encode(getBytes(), len, out.cursor(), textLen);
        out.n += textLen;
    }
    return out.n;
}

// Binary String and Data share one layout but for the NUL the String adds.
bool Data::read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) {
    if (binary) return readBinaryBlock(*this, buf, pos, bufSize, 0);
    const uint32_t close = find(buf, *pos, bufSize, "</");
    if (!PLIST_REQUIRE(close != kNotFound, "nextElem")) return false;
    const uint32_t textLen = close - *pos;
    if (textLen % 4) {
        (void)base64_decoded_len(textLen);  // reports the broken length
        if (!allocate(0)) return false;
    } else if (!textLen) {
        if (!allocate(0)) return false;
    } else {
        if (!allocate(base64_decoded_len(textLen))) return false;
        // The stored length is what the text really carries, not the padded group size.
        setLength(base64_decode(buf + *pos, textLen, getBytes(), getLength()));
    }
    *pos = nextElem(buf, close + 2, bufSize);
    return true;
}


uint32_t String::write(char* buf, bool binary, uint32_t) const {
    Out out{buf};
    const uint32_t len = getTextLength();
    if (binary) {
        out.u32(len);
        if (len) out.put(getBytes(), len);
    } else if (len) {
        putText(out, getText(), static_cast<uint32_t>(strnlen(getText(), len)));
    }
    return out.n;
}

bool String::read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) {
    if (binary) return readBinaryBlock(*this, buf, pos, bufSize, 1);
    uint32_t close = 0;
    const uint32_t len = readText(buf, *pos, bufSize, "</", 2, nullptr, &close);
    if (!PLIST_REQUIRE(len != kNotFound, "nextElem")) return false;
    if (!allocateUnfilled(len + 1)) return false;
    readText(buf, *pos, bufSize, "</", 2, reinterpret_cast<char*>(getBytes()), &close);
    getBytes()[len] = 0;
    *pos = nextElem(buf, close + 2, bufSize);
    return true;
}


uint32_t Array::write(char* buf, bool binary, uint32_t indent) const {
    Out out{buf};
    const uint32_t count = getNumElems();
    if (binary) {
        out.u32(count);
        for (uint32_t i = 0; i < count; ++i) out.n += detail::writeElement(elems()[i], out.cursor(), true, 0);
        return out.n;
    }
    for (uint32_t i = 0; i < count; ++i) {
        out.n += detail::writeElement(elems()[i], out.cursor(), false, indent + 1);
        out.lit("\n");
    }
    return out.n;
}

uint32_t Dict::write(char* buf, bool binary, uint32_t indent) const {
    Out out{buf};
    const uint32_t count = getNumElems();
    if (binary) out.u32(count);
    for (uint32_t i = 0; i < count; ++i) {
        const Element* child = elems()[i];
        const char* name = child->getName() ? child->getName() : "";
        const uint32_t nameLen = static_cast<uint32_t>(strlen(name));
        if (binary) {
            out.byte(static_cast<uint8_t>(nameLen));
            out.put(name, nameLen);
            out.n += detail::writeElement(child, out.cursor(), true, 0);
        } else {
            out.tabs(indent + 1);
            out.lit("<key>");
            putText(out, name, nameLen);
            out.lit("</key>\n");
            out.n += detail::writeElement(child, out.cursor(), false, indent + 1);
            out.lit("\n");
        }
    }
    return out.n;
}

bool Array::read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) {
    const DepthGuard depth;
    if (depth.tooDeep()) return false;
    const bool named = isDict();
    if (binary) {
        uint32_t count = 0;
        if (!PLIST_REQUIRE(readFixed(&count, buf, pos, bufSize, 4), "buf && bufPos + 4 <= bufSize")) return false;
        // Every child takes at least two bytes: a larger count is damage, not a reason
        // to allocate.
        if (!QUV_CHECK(count <= (bufSize - *pos) / 2)) return false;
        if (count && !reserve(count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            Element* child = readBinaryElement(buf, pos, bufSize, named, mAllocator);
            if (!PLIST_REQUIRE(child, "elems[i]")) return false;
            // Stored order is kept; a nameless dictionary entry cannot be looked up or
            // written back, so it counts as damage.
            if (named && !child->getName()) {
                QUV_ASSERT(child->getName());
                delete child;
                return false;
            }
            insertAt(child, i);
        }
        return true;
    }
    const char* closing = named ? "</dict>" : "</array>";
    const uint32_t closingLen = named ? 7 : 8;
    uint32_t p = findChar(buf, *pos, bufSize, '<');
    if (!PLIST_REQUIRE(p != kNotFound, "nextElem")) return false;
    while (!startsWith(buf, p, bufSize, closing, closingLen)) {
        Element* elem = detail::readElement(buf, &p, bufSize, false, named, mAllocator);
        if (!QUV_CHECK(elem)) return false;
        // A refused child (a dictionary entry without a key) is dropped.
        if (!addValue(elem)) delete elem;
    }
    *pos = nextElem(buf, p + closingLen, bufSize);
    return true;
}


namespace detail {

Element* readElement(const char* buf, uint32_t* pos, uint32_t size, bool binary, bool named, Allocator* alloc) {
    if (binary) return readBinaryElement(buf, pos, size, named, alloc);
    const uint32_t bufSize = size;
    const uint32_t bufPos = pos ? *pos : bufSize;
    if (!QUV_CHECK(buf && bufPos < bufSize)) return nullptr;
    return readTextElement(buf, pos, bufSize, named, alloc);
}

uint32_t writeElement(const Element* elem, char* buf, bool binary, uint32_t indent) {
    if (!QUV_CHECK(elem)) return 0;
    Out out{buf};
    const int type = elem->getType();
    if (binary) {
        out.byte(static_cast<uint8_t>(type));
        out.n += elem->write(out.cursor(), true, 0);
        return out.n;
    }
    const Tag& tag = kTags[type];
    out.tabs(indent);
    out.put(tag.open, static_cast<uint32_t>(strlen(tag.open)));
    out.n += elem->write(out.cursor(), false, indent);
    if (type == tArray || type == tDict) out.tabs(indent);
    out.put(tag.close, static_cast<uint32_t>(strlen(tag.close)));
    return out.n;
}

}  // namespace detail

}  // namespace plist
