#pragma once
// Bounded scanning and writing helpers shared by the element readers and writers.

#include <cstdint>
#include <cstring>
#include <new>

#include "core/plist/elements.h"
#include "core/prerequisites.h"

// A check whose assertion names what the document lacked rather than our locals.
#define PLIST_REQUIRE(cond, text) ((cond) ? true : (QUV_ASSERT_AT(__FILE__, __LINE__, text), false))

namespace plist::detail {

constexpr uint32_t kNotFound = UINT32_MAX;

// Deepest nesting a reader accepts; deeper input is treated as damaged.
constexpr int kMaxDepth = 512;

inline bool startsWith(const char* buf, uint32_t pos, uint32_t size, const char* lit, uint32_t len) {
    return pos <= size && size - pos >= len && memcmp(buf + pos, lit, len) == 0;
}
template <size_t N>
bool startsWith(const char* buf, uint32_t pos, uint32_t size, const char (&lit)[N]) {
    return startsWith(buf, pos, size, lit, N - 1);
}

inline uint32_t findChar(const char* buf, uint32_t from, uint32_t size, char c) {
    if (from >= size) return kNotFound;
    const void* p = memchr(buf + from, c, size - from);
    return p ? static_cast<uint32_t>(static_cast<const char*>(p) - buf) : kNotFound;
}

inline uint32_t find(const char* buf, uint32_t from, uint32_t size, const char* lit, uint32_t len) {
    for (uint32_t at = findChar(buf, from, size, lit[0]); at != kNotFound; at = findChar(buf, at + 1, size, lit[0]))
        if (startsWith(buf, at, size, lit, len)) return at;
    return kNotFound;
}
template <size_t N>
uint32_t find(const char* buf, uint32_t from, uint32_t size, const char (&lit)[N]) {
    return find(buf, from, size, lit, N - 1);
}

// The first "<" at or after `from`; the end of the data when there is none, so that a
// document cut after its last closing tag still ends cleanly.
inline uint32_t nextElem(const char* buf, uint32_t from, uint32_t size) {
    const uint32_t at = findChar(buf, from, size, '<');
    return at == kNotFound ? size : at;
}

// strcmp's order, inline: names are short and compared once per insertion.
inline int compareNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

// Either writes at `buf` or only counts, so that measuring and writing share one path.
struct Out {
    char* buf;
    uint32_t n = 0;

    void put(const void* s, uint32_t len) {
        if (buf) memcpy(buf + n, s, len);
        n += len;
    }
    template <size_t N>
    void lit(const char (&s)[N]) {
        put(s, N - 1);
    }
    void byte(uint8_t b) {
        if (buf) buf[n] = static_cast<char>(b);
        ++n;
    }
    void u32(uint32_t v) { put(&v, 4); }
    void tabs(uint32_t count) {
        if (buf) memset(buf + n, '\t', count);
        n += count;
    }
    char* cursor() const { return buf ? buf + n : nullptr; }
};

// Text content: as it stands, unless it would not read back the same (it holds "</",
// or starts like the wrapper itself); then as CDATA sections.
void putText(Out& out, const char* s, uint32_t len);
// Reads text content at `pos` up to `closing` (raw text ends at the first `closing`;
// CDATA sections may hold anything; text that starts like a section that never closes is
// raw text). `out` receives up to `outCap` bytes when not null;
// returns the content length, or kNotFound when the content or `closing` is missing.
// `*end` receives the position of `closing`.
uint32_t readText(const char* buf, uint32_t pos, uint32_t size, const char* closing, uint32_t closingLen, char* out,
                  uint32_t* end);

}  // namespace plist::detail

namespace plist {
namespace detail {
using plist::Element;
template <typename T>
[[gnu::always_inline]] inline T* make(const char* name, uint32_t nameLen, Allocator* a, uint32_t readable = 0) {
    return Element::make<T>(name, nameLen, a, readable);
}

// Copies a name of `len` bytes and its NUL into room of whole 8-byte words; a NUL byte
// inside ends the name (damaged input may hold one). Whole words are moved when `readable`
// bytes of `src` allow it. The name's length is returned.
[[gnu::always_inline]] inline uint32_t copyName(char* dst, const char* src, uint32_t len, uint32_t readable) {
    uint32_t i = 0;
    if (readable >= ((len + 7u) & ~7u)) {
        for (; i < len; i += 8) {
            uint64_t w;
            memcpy(&w, src + i, 8);
            memcpy(dst + i, &w, 8);
            // The bytes past the name are made non-zero before looking for a zero byte.
            const uint64_t named = len - i >= 8 ? w : w | (~0ull << (8 * (len - i)));
            if ((named - 0x0101010101010101ull) & ~named & 0x8080808080808080ull) break;
        }
        if (i >= len) {
            dst[len] = 0;
            return len;
        }
    }
    for (; i < len && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
    return i;
}
}  // namespace detail

// While a document loads, the name and the block go right behind the object in the same
// piece of memory.
template <typename T>
[[gnu::always_inline]] inline T* Element::make(const char* name, uint32_t nameLen, Allocator* a, uint32_t readable,
                                               uint32_t block) {
    static_assert(sizeof(T) % 8 == 0);
    const bool named = name && nameLen;
    const uint32_t nameRoom = named && nameLen < 256 ? Allocator::round8(nameLen + 1) : 0;
    const bool collecting = a && a->isCollecting() && block <= (1u << 30);
    const uint32_t room = collecting ? nameRoom + Allocator::round8(block) : 0;
    void* mem = a ? a->allocObject(static_cast<uint32_t>(sizeof(T)) + room)
                  : allocMem(nullptr, static_cast<uint32_t>(sizeof(T)));
    if (!mem) return nullptr;
    T* e = ::new (mem) T(nullptr, 0, a);
    const bool together = collecting && a->inObjectBlock(mem);
    char* rest = static_cast<char*>(mem) + sizeof(T);
    if (together && nameRoom) {
        if (detail::copyName(rest, name, nameLen, readable)) e->mName = rest;
    } else if (named) {
        e->setName(name, nameLen);
    }
    if (block) {
        e->mPtr = together ? rest + nameRoom : allocMem(a, block);
        if (!e->mPtr) {
            delete e;
            return nullptr;
        }
    }
    return e;
}

namespace detail {

// The element reader and writer without the lock, for use inside a held lock.
Element* readElement(const char* buf, uint32_t* pos, uint32_t size, bool binary, bool named, Allocator* alloc);
uint32_t writeElement(const Element* e, char* buf, bool binary, uint32_t indent);
}  // namespace detail
}  // namespace plist
