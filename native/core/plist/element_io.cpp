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
// after it), and each element's object (and a container's children block, sized exactly)
// is cut from the allocator's object block. Nested containers are read in one loop over a
// stack of the containers still open, without a call per container.
class BinaryReader {
public:
    BinaryReader(const char* buf, uint32_t size, Allocator* a, uint32_t from)
        : mBuf(buf), mSize(size), mAlloc(a), mAllocatorWord(reinterpret_cast<uintptr_t>(a) | Element::kBorrowed),
          mFast(a && a->isCollecting()) {
        // The copy stands at the same offsets as the data, its first `from` bytes unused:
        // only worth it while those are few. The byte past the end takes the NUL of a
        // string that ends the data.
        if (!mFast || from >= size || from > size - from || size > (1u << 30)) return;
        const Room room = refill(nullptr, size + 1);
        if (!room.top) return;
        mCopy = reinterpret_cast<char*>(room.top);
        memcpy(mCopy + from, buf + from, size - from);
        mTop = room.top + Allocator::round8(size + 1);
        mEnd = room.end;
    }
    ~BinaryReader() {
        if (mTop) mAlloc->giveBackObjects(mTop);
    }
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    // The element at `*pos`, with its name when `named`, inside `depth` containers.
    Element* element(uint32_t* pos, bool named, int depth);
    // `count` children into `arr`, which has room for them.
    bool children(Array& arr, uint32_t* pos, uint32_t count, bool named, int depth);

private:
    // A container being filled: the slot of its next child and the end of its slots. The
    // root is read into a slot of the caller's, without a container.
    struct Level {
        Array* arr;
        Element** out;
        Element** end;
        bool named;
    };
    // Free room of the newest object block, cut from its top.
    struct Room {
        uint8_t* top;
        uint8_t* end;
    };

    bool fill(const Level& level, uint32_t* pos, int depth) {
        return mCopy ? fill<true>(level, pos, depth) : fill<false>(level, pos, depth);
    }
    // Reads into `level` and every container opened inside it until all are full. The
    // state lives in locals: every name or payload byte written might alias a member,
    // which would then be loaded again after each.
    template <bool kInCopy>
    bool fill(const Level& level, uint32_t* pos, int depth);
    // Hands back what is left of `top` and takes room of at least `n` bytes; none when
    // no block can be had.
    [[gnu::noinline]] Room refill(uint8_t* top, uint32_t n) {
        if (top) mAlloc->giveBackObjects(top);
        Room room{};
        room.top = mAlloc->takeObjects(n, &room.end);
        if (!room.top) room.end = nullptr;
        return room;
    }
    // A new element named by the `nameLen` bytes at `name`, with a block of `block`
    // bytes (unwritten), cut from `room` when it can be.
    template <typename T, bool kInCopy>
    [[gnu::always_inline]] inline T* create(Room& room, const uint8_t* name, uint32_t nameLen, uint32_t block);
    // A Data or String over the `len` bytes behind its length word at `at`: the copy's
    // own, or copied.
    template <typename T, bool kInCopy>
    [[gnu::always_inline]] inline T* createBlock(Room& room, const uint8_t* name, uint32_t nameLen,
                                                 const uint8_t* at, uint32_t len);
    // The copy's byte for the data's byte `p`.
    char* inCopy(const uint8_t* p) const { return mCopy + (reinterpret_cast<const char*>(p) - mBuf); }
    // Bytes that may be read from `p` on.
    uint32_t readable(const uint8_t* p) const {
        return mSize - static_cast<uint32_t>(reinterpret_cast<const char*>(p) - mBuf);
    }

    const char* const mBuf;
    const uint32_t mSize;
    Allocator* const mAlloc;
    const uintptr_t mAllocatorWord;
    // While a document loads, pieces are cut here from the allocator's object block.
    const bool mFast;
    uint8_t* mTop = nullptr;
    uint8_t* mEnd = nullptr;
    // The copy of mBuf, at the same offsets.
    char* mCopy = nullptr;
};

template <typename T, bool kInCopy>
inline T* BinaryReader::create(Room& room, const uint8_t* name, uint32_t nameLen, uint32_t block) {
    static_assert(sizeof(T) % 8 == 0);
    if ((kInCopy || mFast) && block <= (1u << 30)) {
        // Names here are shorter than 256 bytes.
        const uint32_t nameRoom = nameLen && !kInCopy ? Allocator::round8(nameLen + 1) : 0;
        const uint32_t n = static_cast<uint32_t>(sizeof(T)) + nameRoom + Allocator::round8(block);
        if (static_cast<size_t>(room.end - room.top) < n) [[unlikely]]
            room = refill(room.top, n);
        if (room.top) [[likely]] {
            uint8_t* mem = room.top;
            room.top += n;
            T* e = ::new (mem) T(nullptr, 0, nullptr);
            e->mAllocatorWord = mAllocatorWord;
            char* rest = reinterpret_cast<char*>(mem) + sizeof(T);
            if (kInCopy) {
                // A NUL inside ends the name there, as a copied name would.
                char* copied = inCopy(name);
                copied[nameLen] = 0;
                if (nameLen && *copied) e->mName = copied;
            } else if (nameLen && copyName(rest, reinterpret_cast<const char*>(name), nameLen, readable(name))) {
                e->mName = rest;
            }
            if (block) e->mPtr = rest + nameRoom;
            return e;
        }
    }
    return Element::make<T>(reinterpret_cast<const char*>(name), nameLen, mAlloc, readable(name), block);
}

template <typename T, bool kInCopy>
inline T* BinaryReader::createBlock(Room& room, const uint8_t* name, uint32_t nameLen, const uint8_t* at,
                                    uint32_t len) {
    const uint32_t stored = std::is_same_v<T, String> ? len + 1 : len;
    T* e = create<T, kInCopy>(room, name, nameLen, kInCopy ? 0 : stored + 4);
    if (!e) return nullptr;
    if (kInCopy) e->mPtr = inCopy(at);
    memcpy(e->mPtr, &stored, 4);
    uint8_t* bytes = e->getBytes();
    if (!kInCopy && len) memcpy(bytes, at + 4, len);
    if (stored > len) bytes[len] = 0;
    return e;
}

Element* BinaryReader::element(uint32_t* pos, bool named, int depth) {
    Element* root = nullptr;
    if (fill({nullptr, &root, &root + 1, named}, pos, depth)) return root;
    // A container whose contents failed; it counts the children it holds.
    delete root;
    return nullptr;
}

bool BinaryReader::children(Array& arr, uint32_t* pos, uint32_t count, bool named, int depth) {
    Element** out = count ? arr.elems() : nullptr;
    if (!fill({count ? &arr : nullptr, out, out + count, named}, pos, depth)) return false;
    if (count) arr.header()[1] = count;
    return true;
}

template <bool kInCopy>
bool BinaryReader::fill(const Level& level, uint32_t* pos, int depth) {
    // The level being filled: its slots in locals, its container on the stack, below
    // the levels it lies in. Each level is one nesting deeper than the one below, and
    // none is opened at kMaxDepth.
    Element** out = level.out;
    Element** end = level.end;
    bool named = level.named;
    if (!PLIST_REQUIRE(out == end || (mBuf && *pos <= mSize), "buf && bufPos < bufSize")) return false;
    if (out == end) return true;
    Level open[kMaxDepth + 1];
    open[0].arr = level.arr;
    int levels = 0;
    const int maxLevels = kMaxDepth - (depth < 0 ? 0 : depth);
    // The position is a pointer: each element's start hangs on the bytes before it, and
    // the loads that find it are the loop's critical path.
    const uint8_t* const bufEnd = reinterpret_cast<const uint8_t*>(mBuf) + mSize;
    const uint8_t* q = reinterpret_cast<const uint8_t*>(mBuf) + *pos;
    Room room{mTop, mEnd};
    bool ok = true;
    while (ok) {
        if (out == end) {
            if (!levels) break;
            --levels;
            out = open[levels].out;
            end = open[levels].end;
            named = open[levels].named;
            continue;
        }
        ok = false;
        if (!PLIST_REQUIRE(q < bufEnd, "buf && bufPos < bufSize")) break;
        uint32_t nameLen = 0;
        if (named) {
            nameLen = *q++;
            if (!PLIST_REQUIRE(nameLen < static_cast<size_t>(bufEnd - q), "bufPos + nameLen < bufSize")) break;
            q += nameLen;
        }
        const uint8_t* const name = q - nameLen;
        const uint8_t type = *q++;
        const size_t left = static_cast<size_t>(bufEnd - q);
        Element* child = nullptr;
        uint32_t count = 0;
        switch (type) {
            case tInt:
            case tFloat: {
                if (!PLIST_REQUIRE(left >= 4, "buf && bufPos+4 <= bufSize")) break;
                child = type == tInt ? static_cast<Element*>(create<Int, kInCopy>(room, name, nameLen, 0))
                                     : create<Float, kInCopy>(room, name, nameLen, 0);
                if (!PLIST_REQUIRE(child, "elem")) break;
                memcpy(&child->mWord, q, 4);
                q += 4;
                break;
            }
            case tBool: {
                if (!PLIST_REQUIRE(left >= 1, "buf && bufPos < bufSize")) break;
                Bool* b = create<Bool, kInCopy>(room, name, nameLen, 0);
                if (!PLIST_REQUIRE(b, "elem")) break;
                b->set(*q++ != 0);
                child = b;
                break;
            }
            case tData:
            case tString: {
                if (!PLIST_REQUIRE(left >= 4, "buf && bufPos + 4 <= bufSize")) break;
                uint32_t len;
                memcpy(&len, q, 4);
                if (!PLIST_REQUIRE(len <= left - 4, "bufPos + dataSize <= bufSize")) break;
                                child = type == tString
                            ? static_cast<Element*>(createBlock<String, kInCopy>(room, name, nameLen, q, len))
                            : createBlock<Data, kInCopy>(room, name, nameLen, q, len);
                if (!PLIST_REQUIRE(child, "elem")) break;
                q += 4 + static_cast<size_t>(len);
                break;
            }
            case tArray:
            case tDict: {
                if (levels >= maxLevels) {
                    QUV_LOG_ERROR("Property list nests deeper than %d levels\n", kMaxDepth);
                    break;
                }
                if (!PLIST_REQUIRE(left >= 4, "buf && bufPos + 4 <= bufSize")) break;
                memcpy(&count, q, 4);
                q += 4;
                // Every child takes at least two bytes: a larger count is damage, not a
                // reason to allocate.
                if (!PLIST_REQUIRE(count <= (left - 4) / 2, "count <= (bufSize - *pos) / 2")) break;
                if (count > (UINT32_MAX - 8) / 8) break;
                // The children block is sized exactly; an empty container has none.
                const uint32_t block = count ? 8 + 8 * count : 0;
                Array* c = type == tDict ? static_cast<Array*>(create<Dict, kInCopy>(room, name, nameLen, block))
                                         : create<Array, kInCopy>(room, name, nameLen, block);
                if (!PLIST_REQUIRE(c, "elem")) break;
                // Empty until it is opened, so that it can be deleted before.
                if (count) {
                    c->header()[0] = count;
                    c->header()[1] = 0;
                }
                child = c;
                break;
            }
            default: PLIST_REQUIRE(type < tNum, "elemType < tNum"); break;
        }
        if (!child) break;
        // Stored order is kept; a nameless dictionary entry cannot be looked up or written
        // back, so it counts as damage.
        if (named && !child->getName()) {
            QUV_ASSERT(child->getName());
            delete child;
            break;
        }
        *out++ = child;
        ok = true;
        if (count) {
            // Opened full: on damage inside, every open level is cut back to what it holds.
            open[levels].out = out;
            open[levels].end = end;
            open[levels].named = named;
            Array* arr = static_cast<Array*>(child);
            open[++levels].arr = arr;
            arr->header()[1] = count;
            out = arr->elems();
            end = out + count;
            named = type == tDict;
        }
    }
    mTop = room.top;
    mEnd = room.end;
    if (!ok) {
        open[levels].out = out;
        for (int i = 0; i <= levels; ++i)
            if (open[i].arr) open[i].arr->header()[1] = static_cast<uint32_t>(open[i].out - open[i].arr->elems());
        return false;
    }
    *pos = static_cast<uint32_t>(q - reinterpret_cast<const uint8_t*>(mBuf));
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
