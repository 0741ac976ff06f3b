#include "elements.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "encoding/base64.h"
#include "plist.h"
#include "plist_text.h"
#include "prerequisites.h"

namespace plist {

using namespace detail;

namespace {

constexpr uint32_t round8(uint32_t v) { return (v + 7u) & ~7u; }

}  // namespace

// ---- Allocator ----

Allocator::Allocator(uint32_t capacity) {
    if (!capacity) return;
    mBuffer = static_cast<uint8_t*>(quv_malloc(static_cast<int>(capacity)));
    if (mBuffer) mCapacity = capacity;
}

Allocator::~Allocator() {
    ::free(mBuffer);
    while (mChunks) {
        Chunk* next = mChunks->next;
        ::free(mChunks);
        mChunks = next;
    }
}

bool Allocator::owns(const void* p) const {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    if (mBuffer && b >= mBuffer && b < mBuffer + mCapacity) return true;
    for (const Chunk* c = mChunks; c; c = c->next)
        if (b >= c->begin && b < c->end) return true;
    return false;
}

void Allocator::beginObjects(uint32_t hintBytes) {
    constexpr uint32_t kMinChunk = 4096;
    constexpr uint32_t kMaxFirstChunk = 1u << 20;
    mNextChunk = hintBytes < kMinChunk ? kMinChunk : (hintBytes > kMaxFirstChunk ? kMaxFirstChunk : hintBytes);
    mCollecting = true;
}

void* Allocator::allocObject(uint32_t n) {
    if (!mCollecting) return alloc(n);
    const uint32_t step = round8(n);
    if (!mChunks || static_cast<uint32_t>(mChunks->end - mChunks->top) < step) {
        const uint32_t size = mNextChunk > step ? mNextChunk : step;
        void* mem = quv_malloc(static_cast<int>(sizeof(Chunk) + size));
        if (!mem) return alloc(n);
        Chunk* c = static_cast<Chunk*>(mem);
        c->begin = c->top = static_cast<uint8_t*>(mem) + sizeof(Chunk);
        c->end = c->begin + size;
        c->next = mChunks;
        mChunks = c;
        // Each block as large as all before it: few blocks, little waste.
        if (mNextChunk < (1u << 30)) mNextChunk *= 2;
    }
    void* p = mChunks->top;
    mChunks->top += step;
    return p;
}

Allocator* Allocator::create(uint32_t capacity) { return new (std::nothrow) Allocator(capacity); }

void* Allocator::alloc(uint32_t n) {
    if (n <= mCapacity - mUsed) {
        void* p = mBuffer + mUsed;
        const uint32_t step = round8(n);
        mUsed = step <= mCapacity - mUsed ? mUsed + step : mCapacity;
        return p;
    }
    return quv_malloc(static_cast<int>(n));
}

void Allocator::free(void* p) {
    if (p && !owns(p)) ::free(p);
}

void* allocMem(Allocator* a, uint32_t n) { return a ? a->alloc(n) : quv_malloc(static_cast<int>(n)); }

void freeMem(Allocator* a, void* p) {
    if (a) a->free(p);
    else ::free(p);
}

// ---- Element ----

Element::Element(const char* name, uint32_t nameLen, Allocator* a) : mAllocator(a) {
    if (a) a->addRef();
    if (!name || !nameLen) return;
    if (!QUV_CHECK(nameLen < 256)) return;
    char* copy = static_cast<char*>(allocMem(a, nameLen + 1));
    if (!copy) return;
    memcpy(copy, name, nameLen);
    copy[nameLen] = 0;
    mName = copy;
}

Element::~Element() {
    if (mName) freeMem(mAllocator, const_cast<char*>(mName));
}

void Element::operator delete(Element* e, std::destroying_delete_t) {
    // The arena must outlive the object's own memory, so its reference goes last.
    Allocator* a = e->mAllocator;
    e->~Element();
    freeMem(a, e);
    if (a) a->release();
}

// ---- create table ----

namespace {

template <typename T>
Element* make(const char* name, uint32_t nameLen, Allocator* a) {
    void* mem = Element::operator new(sizeof(T), a);
    return mem ? ::new (mem) T(name, nameLen, a) : nullptr;
}

using CreateFunc = Element* (*)(const char*, uint32_t, Allocator*);
constexpr CreateFunc createFuncs[] = {make<Bool>, make<Int>, make<Float>, make<Data>,
                                      make<String>, make<Array>, make<Dict>};
static_assert(ARR_SZ(createFuncs) == tNum);

uint32_t nameLength(const char* name) { return name ? static_cast<uint32_t>(strlen(name)) : 0; }

}  // namespace

Element* createElement(int type, const char* name, uint32_t nameLen, Allocator* a) {
    if (!QUV_CHECK(type >= 0 && type < tNum)) return nullptr;
    return createFuncs[type](name, nameLen, a);
}

Element* createBool(const char* name, Allocator* a) { return make<Bool>(name, nameLength(name), a); }
Element* createInt(const char* name, Allocator* a) { return make<Int>(name, nameLength(name), a); }
Element* createFloat(const char* name, Allocator* a) { return make<Float>(name, nameLength(name), a); }
Element* createData(const char* name, Allocator* a) { return make<Data>(name, nameLength(name), a); }
Element* createString(const char* name, Allocator* a) { return make<String>(name, nameLength(name), a); }
Element* createArray(const char* name, Allocator* a) { return make<Array>(name, nameLength(name), a); }
Element* createDict(const char* name, Allocator* a) { return make<Dict>(name, nameLength(name), a); }

// ---- Bool ----

uint32_t Bool::write(char* buf, bool binary, uint32_t) const {
    Out out{buf};
    if (binary) out.byte(mBool ? 1 : 0);
    else if (mBool) out.lit("true");
    else out.lit("false");
    return out.n;
}

bool Bool::read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) {
    uint32_t p = *pos;
    if (binary) {
        if (!QUV_CHECK(buf && p < bufSize)) return false;
        mBool = buf[p] != 0;
        *pos = p + 1;
        return true;
    }
    mBool = p >= 4 && memcmp(buf + p - 4, "true", 4) == 0;
    const uint32_t close = find(buf, p, bufSize, "/>");
    if (!QUV_CHECK(close != kNotFound)) return false;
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
    if (!QUV_CHECK(close != kNotFound)) return false;
    parse(buf + *pos, buf + close);
    *pos = nextElem(buf, close + closingLen, size);
    return true;
}

bool readFixed(void* dst, const char* buf, uint32_t* pos, uint32_t size, uint32_t len) {
    if (!buf || *pos > size || size - *pos < len) return false;
    memcpy(dst, buf + *pos, len);
    *pos += len;
    return true;
}

}  // namespace

uint32_t Int::write(char* buf, bool binary, uint32_t) const {
    Out out{buf};
    if (binary) {
        out.put(&mInt, 4);
    } else {
        char tmp[16];
        const auto res = std::to_chars(tmp, tmp + sizeof(tmp), mInt);
        out.put(tmp, static_cast<uint32_t>(res.ptr - tmp));
    }
    return out.n;
}

bool Int::read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) {
    if (binary) return QUV_CHECK(readFixed(&mInt, buf, pos, bufSize, 4));
    return readNumber(buf, pos, bufSize, "</integer>", 10, [this](const char* b, const char* e) {
        mInt = parseInt(b, e);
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

uint32_t Float::write(char* buf, bool binary, uint32_t) const {
    Out out{buf};
    if (binary) {
        out.put(&mFloat, 4);
    } else {
        char tmp[64];  // FLT_MAX takes 46 characters in "%f"
        out.put(tmp, formatFloat(mFloat, tmp, sizeof(tmp)));
    }
    return out.n;
}

bool Float::read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) {
    if (binary) return QUV_CHECK(readFixed(&mFloat, buf, pos, bufSize, 4));
    return readNumber(buf, pos, bufSize, "</real>", 7, [this](const char* b, const char* e) {
        mFloat = parseFloat(b, e);
    });
}

// ---- Data and String ----

Data::~Data() { freeMem(mAllocator, mPtr); }

bool Data::allocate(uint32_t len) {
    if (mPtr && getLength() >= len) {
        *static_cast<uint32_t*>(mPtr) = len;
        memset(getBytes(), 0, len);
        return true;
    }
    if (len > UINT32_MAX - 4) return false;
    void* block = allocMem(mAllocator, len + 4);
    if (!QUV_CHECK(block != nullptr)) return false;
    freeMem(mAllocator, mPtr);
    mPtr = block;
    *static_cast<uint32_t*>(mPtr) = len;
    memset(getBytes(), 0, len);
    return true;
}

bool Data::setBytes(const void* src, uint32_t len) {
    if (len && !QUV_CHECK(src)) return false;
    if (!allocate(len)) return false;
    if (len) memcpy(getBytes(), src, len);
    return true;
}

uint32_t Data::getMemSize() const { return mPtr ? round8(getLength() + 4) : 8; }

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
namespace {

bool readBinaryBlock(Data& d, const char* buf, uint32_t* pos, uint32_t bufSize, uint32_t extra) {
    uint32_t len = 0;
    if (!QUV_CHECK(readFixed(&len, buf, pos, bufSize, 4))) return false;
    if (!QUV_CHECK(len <= bufSize - *pos)) return false;
    if (!d.allocate(len + extra)) return false;
    if (len) memcpy(d.getBytes(), buf + *pos, len);
    *pos += len;
    return true;
}

}  // namespace

bool Data::read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) {
    if (binary) return readBinaryBlock(*this, buf, pos, bufSize, 0);
    const uint32_t close = find(buf, *pos, bufSize, "</");
    if (!QUV_CHECK(close != kNotFound)) return false;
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

bool String::setText(const char* str) {
    if (!QUV_CHECK(str)) return false;
    return setText(str, static_cast<uint32_t>(strlen(str)));
}

bool String::setText(const char* str, uint32_t len) {
    if (!QUV_CHECK(str) || len == UINT32_MAX) return false;
    if (!allocate(len + 1)) return false;
    memcpy(getBytes(), str, len);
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
    if (!QUV_CHECK(len != kNotFound)) return false;
    if (!allocate(len + 1)) return false;
    readText(buf, *pos, bufSize, "</", 2, reinterpret_cast<char*>(getBytes()), &close);
    *pos = nextElem(buf, close + 2, bufSize);
    return true;
}

// ---- Array and Dict ----

Array::~Array() {
    if (!mPtr) return;
    Element** children = elems();
    for (uint32_t i = getNumElems(); i-- > 0;) delete children[i];
    freeMem(mAllocator, mPtr);
}

bool Array::reserve(uint32_t capacity) {
    if (capacity <= getCapacity()) return true;
    if (capacity > (UINT32_MAX - 8) / 8) return false;
    void* newData = allocMem(mAllocator, 8 + 8 * capacity);
    if (!QUV_CHECK(newData)) return false;
    uint32_t* h = static_cast<uint32_t*>(newData);
    const uint32_t count = getNumElems();
    h[0] = capacity;
    h[1] = count;
    if (mPtr) {
        memcpy(static_cast<uint8_t*>(newData) + 8, elems(), count * sizeof(Element*));
        freeMem(mAllocator, mPtr);
    }
    mPtr = newData;
    return true;
}

bool Array::growForOne() {
    const uint32_t count = getNumElems();
    if (mPtr && count < getCapacity()) return true;
    const bool res = reserve(mPtr ? getCapacity() * 2 : 4);
    return QUV_CHECK(res);
}

void Array::insertAt(Element* e, uint32_t index) {
    Element** children = elems();
    const uint32_t count = getNumElems();
    if (index < count) memmove(children + index + 1, children + index, (count - index) * sizeof(Element*));
    children[index] = e;
    header()[1] = count + 1;
}

bool Array::insertValue(Element* e, uint32_t index) {
    if (!QUV_CHECK(e)) return false;
    if (!QUV_CHECK(index <= getNumElems())) return false;
    if (!growForOne()) return false;
    insertAt(e, index);
    return true;
}

bool Array::addValue(Element* e) { return Array::insertValue(e, getNumElems()); }

bool Array::setValue(Element* e, uint32_t index) {
    if (!QUV_CHECK(e)) return false;
    if (!QUV_CHECK(index < getNumElems())) return false;
    delete elems()[index];
    elems()[index] = e;
    return true;
}

void Array::removeAt(uint32_t index) {
    const uint32_t numElems = getNumElems();
    if (!numElems) return;
    if (!QUV_CHECK(index < numElems)) return;
    Element** children = elems();
    delete children[index];
    memmove(children + index, children + index + 1, (numElems - index - 1) * sizeof(Element*));
    header()[1] = numElems - 1;
}

uint32_t Array::getMemSize() const { return memSize(false); }

uint32_t Array::memSize(bool withNames) const {
    if (!mPtr) return 8;
    const uint32_t count = getNumElems();
    uint64_t total = 8 + 8ull * count;
    for (uint32_t i = 0; i < count; ++i) {
        const Element* child = elems()[i];
        total += child->getMemSize();
        if (withNames) {
            const size_t nameLen = child->getName() ? strlen(child->getName()) : 0;
            if (!QUV_CHECK(nameLen < 256)) return 0;
            total += round8(static_cast<uint32_t>(nameLen) + 2);
        }
    }
    total = (total + 7) & ~7ull;
    return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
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
    const bool named = isDict();
    if (binary) {
        uint32_t count = 0;
        if (!QUV_CHECK(readFixed(&count, buf, pos, bufSize, 4))) return false;
        // Every child takes at least two bytes: a larger count is damage, not a reason
        // to allocate.
        if (!QUV_CHECK(count <= (bufSize - *pos) / 2)) return false;
        if (count && !reserve(count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            Element* child = detail::readElement(buf, pos, bufSize, true, named, mAllocator);
            if (!QUV_CHECK(child)) return false;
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
    if (!QUV_CHECK(p != kNotFound)) return false;
    while (!startsWith(buf, p, bufSize, closing, closingLen)) {
        Element* elem = detail::readElement(buf, &p, bufSize, false, named, mAllocator);
        if (!QUV_CHECK(elem)) return false;
        // A refused child (a dictionary entry without a key) is dropped.
        if (!addValue(elem)) delete elem;
    }
    *pos = nextElem(buf, p + closingLen, bufSize);
    return true;
}

bool Dict::insertValue(Element* e, uint32_t) {
    QUV_LOG_INFO("!!!Trying to insert elem in DictElem at concrete index! Inserting by name will be performed...\n");
    return addValue(e);
}

bool Dict::setValue(Element* e, uint32_t) {
    QUV_LOG_INFO(
        "!!!Trying to setValue elem in DictElem at concrete index! Inserting by name will be performed...\n");
    return addValue(e);
}

bool Dict::addValue(Element* v) {
    if (!QUV_CHECK(v && v->getName())) return false;
    const char* name = v->getName();
    const uint32_t count = getNumElems();
    Element** children = mPtr ? elems() : nullptr;
    // Documents arrive sorted, so the end is checked first.
    uint32_t lo = 0;
    if (count && strcmp(children[count - 1]->getName(), name) < 0) {
        lo = count;
    } else {
        uint32_t hi = count;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (strcmp(children[mid]->getName(), name) < 0) lo = mid + 1;
            else hi = mid;
        }
        if (lo < count && strcmp(children[lo]->getName(), name) == 0) {
            if (children[lo] != v) delete children[lo];
            children[lo] = v;
            return true;
        }
    }
    if (!growForOne()) return false;
    insertAt(v, lo);
    return true;
}

int Dict::indexOf(const char* name) const {
    if (!name) return -1;
    return indexOf(name, static_cast<uint32_t>(strlen(name)));
}

int Dict::indexOf(const char* name, uint32_t nameLen) const {
    if (!name) return -1;
    uint32_t lo = 0;
    uint32_t hi = getNumElems();
    Element** children = mPtr ? elems() : nullptr;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const char* childName = children[mid]->getName();
        int c = strncmp(childName, name, nameLen);
        if (c == 0 && childName[nameLen]) c = 1;
        if (c == 0) return static_cast<int>(mid);
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
    return -1;
}

// ---- clone ----

Element* cloneElement(const Element* e, const char* name) {
    if (!e) return nullptr;
    const int type = e->getType();
    Element* copy = createElement(type, name, nameLength(name), nullptr);
    if (!copy) return nullptr;
    switch (type) {
        case tBool: static_cast<Bool*>(copy)->set(static_cast<const Bool*>(e)->get()); break;
        case tInt: static_cast<Int*>(copy)->set(static_cast<const Int*>(e)->get()); break;
        case tFloat: static_cast<Float*>(copy)->set(static_cast<const Float*>(e)->get()); break;
        case tData:
        case tString: {
            const Data* src = static_cast<const Data*>(e);
            if (src->hasPayload() && !static_cast<Data*>(copy)->setBytes(src->getBytes(), src->getLength())) {
                delete copy;
                return nullptr;
            }
            break;
        }
        case tArray:
        case tDict: {
            const Array* src = static_cast<const Array*>(e);
            Array* dst = static_cast<Array*>(copy);
            const uint32_t count = src->getNumElems();
            for (uint32_t i = 0; i < count; ++i) {
                Element* child = cloneElement(src->getAt(i), src->getAt(i)->getName());
                // Into the same position: a Dict's order is already sorted.
                if (!child || !dst->Array::insertValue(child, i)) {
                    delete child;
                    delete copy;
                    return nullptr;
                }
            }
            break;
        }
        default: break;
    }
    return copy;
}

}  // namespace plist
