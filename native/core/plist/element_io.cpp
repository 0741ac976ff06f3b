#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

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
// Children of the containers being read by this thread, gathered before their block is
// made; each container uses the part above where it started.
thread_local std::vector<Element*> tChildren;

// ---- text scanning: compares of a constant length, which compile to a load or two ----

template <size_t N>
[[gnu::always_inline]] inline bool textAt(const char* buf, uint32_t p, uint32_t size, const char (&lit)[N]) {
    return p <= size && size - p >= N - 1 && memcmp(buf + p, lit, N - 1) == 0;
}

// The first "<" at or after `from`, or kNotFound. Gaps between tags are a few blanks, so
// the first bytes are looked at in place before the library search.
inline uint32_t findLt(const char* buf, uint32_t from, uint32_t size) {
    if (from >= size) return kNotFound;
    const uint32_t stop = size - from > 16 ? from + 16 : size;
    for (uint32_t i = from; i < stop; ++i)
        if (buf[i] == '<') return i;
    return stop < size ? findChar(buf, stop, size, '<') : kNotFound;
}

// As nextElem: the end of the data when no "<" follows.
inline uint32_t nextLt(const char* buf, uint32_t from, uint32_t size) {
    const uint32_t at = findLt(buf, from, size);
    return at == kNotFound ? size : at;
}

// The first `lit` (which starts with "<") at or after `from`.
template <size_t N>
inline uint32_t findTag(const char* buf, uint32_t from, uint32_t size, const char (&lit)[N]) {
    static_assert(N > 1);
    for (uint32_t at = findLt(buf, from, size); at != kNotFound; at = findLt(buf, at + 1, size))
        if (textAt(buf, at, size, lit)) return at;
    return kNotFound;
}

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

// Creation and reading with the class known, so that both inline.
template <typename T, typename Read>
[[gnu::always_inline]] inline bool makeAndRead(Element** out, const char* name, uint32_t nameLen, Allocator* a,
                                               uint32_t readable, Read read) {
    T* elem = make<T>(name, nameLen, a, readable);
    if (!QUV_CHECK(elem)) return false;
    if (!read(*elem)) {
        delete elem;
        return false;
    }
    *out = elem;
    return true;
}

// `readable`: bytes that may be read from `name` on.
Element* readTextValue(int elemType, const char* name, uint32_t nameLen, uint32_t readable, Allocator* a,
                       const char* buf, uint32_t* pos, uint32_t size) {
    const auto read = [&]<typename T>(T& e) { return e.T::read(buf, pos, size, false); };
    Element* elem = nullptr;
    switch (elemType) {
        case tBool: makeAndRead<Bool>(&elem, name, nameLen, a, readable, read); break;
        case tInt: makeAndRead<Int>(&elem, name, nameLen, a, readable, read); break;
        case tFloat: makeAndRead<Float>(&elem, name, nameLen, a, readable, read); break;
        case tData: makeAndRead<Data>(&elem, name, nameLen, a, readable, read); break;
        case tString: makeAndRead<String>(&elem, name, nameLen, a, readable, read); break;
        case tArray: makeAndRead<Array>(&elem, name, nameLen, a, readable, read); break;
        case tDict: makeAndRead<Dict>(&elem, name, nameLen, a, readable, read); break;
        default: break;
    }
    return elem;
}

// Type of the opening tag at `p` and its length; tNum when none matches. `empty` is set
// for the self-closing container forms. Tried in the order "<true", "<false", "<integer>",
// "<real>", "<data>", "<string>", "<ustring>", "<array>", "<dict>", "<array/>", "<dict/>":
// the second character tells them apart but for the data/dict and the empty forms.
int matchTag(const char* buf, uint32_t p, uint32_t size, uint32_t* tagLen, bool* empty) {
    *empty = false;
    if (p + 1 >= size) return tNum;
    const auto take = [&](uint32_t len, int type, bool isEmpty) {
        *tagLen = len;
        *empty = isEmpty;
        return type;
    };
    switch (buf[p + 1]) {
        case 't':
            if (textAt(buf, p, size, "<true")) return take(5, tBool, false);
            break;
        case 'f':
            if (textAt(buf, p, size, "<false")) return take(6, tBool, false);
            break;
        case 'i':
            if (textAt(buf, p, size, "<integer>")) return take(9, tInt, false);
            break;
        case 'r':
            if (textAt(buf, p, size, "<real>")) return take(6, tFloat, false);
            break;
        case 'd':
            if (textAt(buf, p, size, "<data>")) return take(6, tData, false);
            if (textAt(buf, p, size, "<dict>")) return take(6, tDict, false);
            if (textAt(buf, p, size, "<dict/>")) return take(7, tDict, true);
            break;
        case 's':
            if (textAt(buf, p, size, "<string>")) return take(8, tString, false);
            break;
        case 'u':
            if (textAt(buf, p, size, "<ustring>")) return take(9, tString, false);
            break;
        case 'a':
            if (textAt(buf, p, size, "<array>")) return take(7, tArray, false);
            if (textAt(buf, p, size, "<array/>")) return take(8, tArray, true);
            break;
        default: break;
    }
    return tNum;
}

Element* readTextElement(const char* buf, uint32_t* pos, uint32_t bufSize, bool named, Allocator* alloc) {
    uint32_t p = *pos;
    char name[256];
    const char* keyText = nullptr;
    uint32_t nameLen = 0;
    if (named && textAt(buf, p, bufSize, "<key>")) {
        uint32_t close = 0;
        uint32_t strLen = kNotFound;
        if (textAt(buf, p + 5, bufSize, "<![CDATA[")) {
            strLen = detail::readText(buf, p + 5, bufSize, "</key>", 6, nullptr, &close);
        } else {
            // Plain text, the common case: the name is read where it stands, in one pass.
            close = findTag(buf, p + 5, bufSize, "</key>");
            if (close != kNotFound) strLen = close - (p + 5);
        }
        if (!PLIST_REQUIRE(strLen != kNotFound, "nextElem")) return nullptr;
        // clang-format off
        if (!QUV_CHECK(strLen < (sizeof(name)/sizeof(name[0])))) return nullptr;
        // clang-format on
        if (textAt(buf, p + 5, bufSize, "<![CDATA[")) {
            detail::readText(buf, p + 5, bufSize, "</key>", 6, name, &close);
            keyText = name;
        } else {
            keyText = buf + p + 5;
        }
        nameLen = strLen;
        p = findLt(buf, close + 6, bufSize);
        if (!PLIST_REQUIRE(p != kNotFound, "nextElem")) return nullptr;
    }
    uint32_t tagLen = 0;
    bool empty = false;
    const int elemType = matchTag(buf, p, bufSize, &tagLen, &empty);
    if (!QUV_CHECK(elemType < tNum)) return nullptr;
    p += tagLen;
    if (empty) {
        Element* elem = createElement(elemType, keyText, nameLen, alloc);
        if (elem) *pos = nextLt(buf, p, bufSize);
        return elem;
    }
    const uint32_t readable = keyText && keyText != name ? bufSize - static_cast<uint32_t>(keyText - buf) : nameLen;
    Element* elem = readTextValue(elemType, keyText, nameLen, readable, alloc, buf, &p, bufSize);
    if (elem) *pos = p;
    return elem;
}

}  // namespace

namespace detail {

// The binary form read straight into elements. While a document loads, its bytes are
// copied once into the allocator: names and payloads are used where they stand in the
// copy (a name's NUL takes the place of its type byte, a string's the place of the byte
// after it), each element's object (and a container's children block, sized exactly) is
// cut from the allocator's object block, and every container's children are read in one
// loop that the scalar reads are inlined into.
class BinaryReader {
public:
    BinaryReader(const char* buf, uint32_t size, Allocator* a, uint32_t from)
        : mBuf(buf), mSize(size), mAlloc(a), mAllocatorWord(reinterpret_cast<uintptr_t>(a) | Element::kBorrowed),
          mFast(a && a->isCollecting()) {
        // The byte past the end takes the NUL of a string that ends the data.
        if (!mFast || from >= size || size - from > (1u << 30) || !refill(size - from + 1)) return;
        mCopy = reinterpret_cast<char*>(mTop);
        mFrom = from;
        memcpy(mCopy, buf + from, size - from);
        mTop += Allocator::round8(size - from + 1);
    }
    ~BinaryReader() {
        if (mTop) mAlloc->giveBackObjects(mTop);
    }
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    // The element at `*pos`, with its name when `named`, inside `depth` containers.
    [[gnu::always_inline]] inline Element* element(uint32_t* pos, bool named, int depth);
    // `count` children into `arr`, which has room for them.
    bool children(Array& arr, uint32_t* pos, uint32_t count, bool named, int depth);

private:
    Element* container(uint8_t type, uint32_t namePos, uint32_t nameLen, uint32_t* pos, int depth);
    // A new element named by the `nameLen` bytes at `namePos`, with a block of `block`
    // bytes (unwritten).
    template <typename T>
    [[gnu::always_inline]] inline T* create(uint32_t namePos, uint32_t nameLen, uint32_t block);
    // A Data or String whose payload is the copy's own, its length word at `at`.
    template <typename T>
    [[gnu::always_inline]] inline T* createInCopy(uint32_t namePos, uint32_t nameLen, uint32_t at, uint32_t len);
    bool refill(uint32_t n) {
        if (mTop) mAlloc->giveBackObjects(mTop);
        mTop = mAlloc->takeObjects(n, &mEnd);
        return mTop != nullptr;
    }

    const char* mBuf;
    uint32_t mSize;
    Allocator* mAlloc;
    const uintptr_t mAllocatorWord;
    // While a document loads, pieces are cut here from the allocator's object block.
    const bool mFast;
    uint8_t* mTop = nullptr;
    uint8_t* mEnd = nullptr;
    // The copy of mBuf from mFrom on.
    char* mCopy = nullptr;
    uint32_t mFrom = 0;
};

template <typename T>
inline T* BinaryReader::create(uint32_t namePos, uint32_t nameLen, uint32_t block) {
    static_assert(sizeof(T) % 8 == 0);
    if (mFast && block <= (1u << 30)) {
        // Names here are shorter than 256 bytes.
        const uint32_t nameRoom = nameLen && !mCopy ? Allocator::round8(nameLen + 1) : 0;
        const uint32_t n = static_cast<uint32_t>(sizeof(T)) + nameRoom + Allocator::round8(block);
        if (static_cast<size_t>(mEnd - mTop) >= n || refill(n)) {
            uint8_t* mem = mTop;
            mTop += n;
            T* e = ::new (mem) T(nullptr, 0, nullptr);
            e->mAllocatorWord = mAllocatorWord;
            char* rest = reinterpret_cast<char*>(mem) + sizeof(T);
            if (mCopy) {
                // A NUL inside ends the name there, as a copied name would.
                char* name = mCopy + (namePos - mFrom);
                name[nameLen] = 0;
                if (nameLen && *name) e->mName = name;
            } else if (nameLen && copyName(rest, mBuf + namePos, nameLen, mSize - namePos)) {
                e->mName = rest;
            }
            if (block) e->mPtr = rest + nameRoom;
            return e;
        }
    }
    return Element::make<T>(mBuf + namePos, nameLen, mAlloc, mSize - namePos, block);
}

template <typename T>
inline T* BinaryReader::createInCopy(uint32_t namePos, uint32_t nameLen, uint32_t at, uint32_t len) {
    const uint32_t stored = std::is_same_v<T, String> ? len + 1 : len;
    T* e = create<T>(namePos, nameLen, mCopy ? 0 : stored + 4);
    if (!e) return nullptr;
    if (mCopy) e->mPtr = mCopy + (at - mFrom);
    memcpy(e->mPtr, &stored, 4);
    uint8_t* bytes = e->getBytes();
    if (!mCopy && len) memcpy(bytes, mBuf + at + 4, len);
    if (stored > len) bytes[len] = 0;
    return e;
}

inline Element* BinaryReader::element(uint32_t* pos, bool named, int depth) {
    uint32_t p = *pos;
    if (!PLIST_REQUIRE(mBuf && p < mSize, "buf && bufPos < bufSize")) return nullptr;
    uint32_t nameLen = 0;
    if (named) {
        nameLen = static_cast<uint8_t>(mBuf[p++]);
        if (!PLIST_REQUIRE(static_cast<uint64_t>(p) + nameLen < mSize, "bufPos + nameLen < bufSize")) return nullptr;
        p += nameLen;
    }
    const uint32_t namePos = p - nameLen;
    const uint8_t type = static_cast<uint8_t>(mBuf[p++]);
    Element* elem = nullptr;
    switch (type) {
        case tInt:
        case tFloat: {
            if (!PLIST_REQUIRE(mSize - p >= 4, "buf && bufPos+4 <= bufSize")) return nullptr;
            elem = type == tInt ? static_cast<Element*>(create<Int>(namePos, nameLen, 0))
                                : create<Float>(namePos, nameLen, 0);
            if (!PLIST_REQUIRE(elem, "elem")) return nullptr;
            memcpy(&elem->mWord, mBuf + p, 4);
            p += 4;
            break;
        }
        case tBool: {
            if (!PLIST_REQUIRE(p < mSize, "buf && bufPos < bufSize")) return nullptr;
            Bool* b = create<Bool>(namePos, nameLen, 0);
            if (!PLIST_REQUIRE(b, "elem")) return nullptr;
            b->set(mBuf[p++] != 0);
            elem = b;
            break;
        }
        case tData:
        case tString: {
            uint32_t len = 0;
            const uint32_t at = p;
            if (!PLIST_REQUIRE(readFixed(&len, mBuf, &p, mSize, 4), "buf && bufPos + 4 <= bufSize")) return nullptr;
            if (!PLIST_REQUIRE(len <= mSize - p, "bufPos + dataSize <= bufSize")) return nullptr;
            elem = type == tString ? static_cast<Element*>(createInCopy<String>(namePos, nameLen, at, len))
                                   : createInCopy<Data>(namePos, nameLen, at, len);
            if (!PLIST_REQUIRE(elem, "elem")) return nullptr;
            p += len;
            break;
        }
        case tArray:
        case tDict: elem = container(type, namePos, nameLen, &p, depth); break;
        default: PLIST_REQUIRE(type < tNum, "elemType < tNum"); break;
    }
    if (!elem) return nullptr;
    *pos = p;
    return elem;
}

Element* BinaryReader::container(uint8_t type, uint32_t namePos, uint32_t nameLen, uint32_t* pos, int depth) {
    if (depth >= kMaxDepth) {
        QUV_LOG_ERROR("Property list nests deeper than %d levels\n", kMaxDepth);
        return nullptr;
    }
    uint32_t p = *pos;
    uint32_t count = 0;
    if (!PLIST_REQUIRE(readFixed(&count, mBuf, &p, mSize, 4), "buf && bufPos + 4 <= bufSize")) return nullptr;
    // Every child takes at least two bytes: a larger count is damage, not a reason to
    // allocate.
    if (!PLIST_REQUIRE(count <= (mSize - p) / 2, "count <= (bufSize - *pos) / 2")) return nullptr;
    if (count > (UINT32_MAX - 8) / 8) return nullptr;
    // The children block is sized exactly; an empty container has none.
    const uint32_t block = count ? 8 + 8 * count : 0;
    Array* arr = type == tDict ? static_cast<Array*>(create<Dict>(namePos, nameLen, block))
                               : create<Array>(namePos, nameLen, block);
    if (!PLIST_REQUIRE(arr, "elem")) return nullptr;
    if (count) {
        arr->header()[0] = count;
        arr->header()[1] = 0;
    }
    if (!children(*arr, &p, count, type == tDict, depth + 1)) {
        delete arr;
        return nullptr;
    }
    *pos = p;
    return arr;
}

bool BinaryReader::children(Array& arr, uint32_t* pos, uint32_t count, bool named, int depth) {
    Element** out = count ? arr.elems() : nullptr;
    uint32_t p = *pos;
    for (uint32_t i = 0; i < count; ++i) {
        Element* child = element(&p, named, depth);
        bool ok = PLIST_REQUIRE(child, "elems[i]");
        // Stored order is kept; a nameless dictionary entry cannot be looked up or written
        // back, so it counts as damage.
        if (ok && named && !child->getName()) {
            QUV_ASSERT(child->getName());
            delete child;
            ok = false;
        }
        if (!ok) {
            arr.header()[1] = i;
            return false;
        }
        out[i] = child;
    }
    if (count) arr.header()[1] = count;
    *pos = p;
    return true;
}

}  // namespace detail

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
    const uint32_t close = textAt(buf, p, bufSize, "/>") ? p : find(buf, p, bufSize, "/>");
    if (!PLIST_REQUIRE(close != kNotFound, "nextElem")) return false;
    *pos = nextLt(buf, close + 2, bufSize);
    return true;
}

// ---- Int ----

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// As atoi, within [p, end): blanks, a sign, digits; clamped to the 32-bit range. `*stop`
// receives where the reading stopped.
int32_t parseInt(const char* p, const char* end, const char** stop) {
    while (p < end && isBlank(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    int64_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 0x80000000LL) v = 0x80000000LL;
    }
    *stop = p;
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
    // The digits are read first: the closing tag mostly follows them at once. Reading
    // stops before any "<", so the value is the one of the text up to the closing tag.
    const char* stop = nullptr;
    const int32_t v = parseInt(buf + *pos, buf + bufSize, &stop);
    uint32_t close = static_cast<uint32_t>(stop - buf);
    if (!textAt(buf, close, bufSize, "</integer>")) close = findTag(buf, close, bufSize, "</integer>");
    if (!PLIST_REQUIRE(close != kNotFound, "nextElem")) return false;
    set(v);
    *pos = nextLt(buf, close + 10, bufSize);
    return true;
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
    const uint32_t close = findTag(buf, *pos, bufSize, "</real>");
    if (!PLIST_REQUIRE(close != kNotFound, "nextElem")) return false;
    set(parseFloat(buf + *pos, buf + close));
    *pos = nextLt(buf, close + 7, bufSize);
    return true;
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
    const uint32_t close = findTag(buf, *pos, bufSize, "</");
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
    *pos = nextLt(buf, close + 2, bufSize);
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
    if (!textAt(buf, *pos, bufSize, "<![CDATA[")) {
        // Plain text, the common case: found and copied in one pass each.
        close = findTag(buf, *pos, bufSize, "</");
        if (!PLIST_REQUIRE(close != kNotFound, "nextElem")) return false;
        const uint32_t len = close - *pos;
        if (!allocateUnfilled(len + 1)) return false;
        memcpy(getBytes(), buf + *pos, len);
        getBytes()[len] = 0;
        *pos = nextLt(buf, close + 2, bufSize);
        return true;
    }
    const uint32_t len = readText(buf, *pos, bufSize, "</", 2, nullptr, &close);
    if (!PLIST_REQUIRE(len != kNotFound, "nextElem")) return false;
    if (!allocateUnfilled(len + 1)) return false;
    readText(buf, *pos, bufSize, "</", 2, reinterpret_cast<char*>(getBytes()), &close);
    getBytes()[len] = 0;
    *pos = nextLt(buf, close + 2, bufSize);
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
        return BinaryReader(buf, bufSize, getAllocator(), *pos).children(*this, pos, count, named, tDepth);
    }
    uint32_t p = findLt(buf, *pos, bufSize);
    if (!PLIST_REQUIRE(p != kNotFound, "nextElem")) return false;
    // Children are gathered first and get a block of the capacity that adding them one by
    // one would have grown to. Dictionary keys mostly arrive in order: while each is above
    // the one before, it is simply appended; anything else goes through addValue.
    std::vector<Element*>& gathered = tChildren;
    const size_t base = gathered.size();
    bool gathering = true;
    const auto settle = [&] {
        const uint32_t count = static_cast<uint32_t>(gathered.size() - base);
        const uint32_t capacity = count <= 4 ? 4 : std::bit_ceil(count);
        if (count && reserve(capacity)) {
            memcpy(elems(), gathered.data() + base, count * sizeof(Element*));
            header()[1] = count;
        } else {
            for (size_t i = base; i < gathered.size(); ++i)
                if (!addValue(gathered[i])) delete gathered[i];
        }
        gathered.resize(base);
        gathering = false;
    };
    for (;;) {
        if (named ? textAt(buf, p, bufSize, "</dict>") : textAt(buf, p, bufSize, "</array>")) break;
        Element* elem = detail::readElement(buf, &p, bufSize, false, named, getAllocator());
        if (!QUV_CHECK(elem)) {
            for (size_t i = base; i < gathered.size(); ++i) delete gathered[i];
            gathered.resize(base);
            return false;
        }
        if (gathering) {
            const bool inOrder = !named || (elem->getName() && (gathered.size() == base ||
                                                                compareNames(gathered.back()->getName(),
                                                                             elem->getName()) < 0));
            if (inOrder) {
                gathered.push_back(elem);
                continue;
            }
            settle();
        }
        // A refused child (a dictionary entry without a key) is dropped.
        if (!addValue(elem)) delete elem;
    }
    if (gathering) settle();
    *pos = nextLt(buf, p + (named ? 7 : 8), bufSize);
    return true;
}


namespace detail {

Element* readElement(const char* buf, uint32_t* pos, uint32_t size, bool binary, bool named, Allocator* alloc) {
    if (binary) {
        const uint32_t bufPos = pos ? *pos : size;
        if (!PLIST_REQUIRE(buf && bufPos < size, "buf && bufPos < bufSize")) return nullptr;
        return BinaryReader(buf, size, alloc, bufPos).element(pos, named, tDepth);
    }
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
