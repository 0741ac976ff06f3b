#include "core/plist/elements.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/plist/plist.h"
#include "core/plist/private/plist_text.h"
#include "core/prerequisites.h"
#include "tools/encoding/base64.h"

namespace plist {

using namespace detail;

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

bool Allocator::ownsOlderBlock(const uint8_t* b) const {
    for (const Chunk* c = mChunks ? mChunks->next : nullptr; c; c = c->next)
        if (b >= c->begin && b < c->end) return true;
    return false;
}

void Allocator::heapFree(void* p) {
    ::free(p);
    if (QUV_CHECK(mHeapBlocks > 0)) --mHeapBlocks;
}

void freeHeap(void* p) { ::free(p); }

void Allocator::beginObjects(uint32_t hintBytes) {
    constexpr uint32_t kMinChunk = 4096;
    constexpr uint32_t kMaxFirstChunk = 1u << 20;
    mNextChunk = hintBytes < kMinChunk ? kMinChunk : (hintBytes > kMaxFirstChunk ? kMaxFirstChunk : hintBytes);
    mCollecting = true;
}

bool Allocator::newChunk(uint32_t step) {
    const uint32_t size = mNextChunk > step ? mNextChunk : step;
    void* mem = quv_malloc(static_cast<int>(sizeof(Chunk) + size));
    if (!mem) return false;
    Chunk* c = static_cast<Chunk*>(mem);
    c->begin = c->top = static_cast<uint8_t*>(mem) + sizeof(Chunk);
    c->end = c->begin + size;
    c->next = mChunks;
    mChunks = c;
    // Each block as large as all before it: few blocks, little waste.
    if (mNextChunk < (1u << 30)) mNextChunk *= 2;
    return true;
}

void* Allocator::allocObjectSlow(uint32_t n) {
    if (!mCollecting) return alloc(n);
    const uint32_t step = Allocator::round8(n);
    if ((!mChunks || static_cast<uint32_t>(mChunks->end - mChunks->top) < step) && !newChunk(step)) return alloc(n);
    void* p = mChunks->top;
    mChunks->top += step;
    return p;
}

uint8_t* Allocator::takeObjects(uint32_t n, uint8_t** end) {
    const uint32_t step = Allocator::round8(n);
    if (!mCollecting || step < n) return nullptr;
    if ((!mChunks || static_cast<uint32_t>(mChunks->end - mChunks->top) < step) && !newChunk(step)) return nullptr;
    uint8_t* p = mChunks->top;
    *end = mChunks->end;
    mChunks->top = mChunks->end;
    return p;
}

bool Allocator::reset() {
    if (getRefCount() != 1 || mHeapBlocks || mCollecting) return false;
    mUsed = 0;
    mForeignChildren = false;
    if (!mChunks) return true;
    if (!mChunks->next) {
        mChunks->top = mChunks->begin;
        return true;
    }
    uint64_t total = 0;
    while (mChunks) {
        Chunk* next = mChunks->next;
        total += static_cast<uint64_t>(mChunks->end - mChunks->begin);
        ::free(mChunks);
        mChunks = next;
    }
    // A failed block leaves none: the next document then makes its own as it goes.
    mNextChunk = total < (1u << 30) ? static_cast<uint32_t>(total) : (1u << 30);
    newChunk(mNextChunk);
    return true;
}

Allocator* Allocator::create(uint32_t capacity) { return new (std::nothrow) Allocator(capacity); }


void* allocMem(Allocator* a, uint32_t n) { return a ? a->alloc(n) : quv_malloc(static_cast<int>(n)); }


void* Allocator::heapAlloc(uint32_t n) {
    void* p = quv_malloc(static_cast<int>(n));
    if (p) ++mHeapBlocks;
    return p;
}

// ---- Element ----

void Element::setName(const char* name, uint32_t nameLen) {
    nameLen = static_cast<uint32_t>(strnlen(name, nameLen));
    if (!nameLen || !QUV_CHECK((nameLen < 256))) return;
    char* copy = static_cast<char*>(allocMem(getAllocator(), nameLen + 1));
    if (!copy) return;
    memcpy(copy, name, nameLen);
    copy[nameLen] = 0;
    mName = copy;
}

Element::~Element() {
    if (mName) freeMem(getAllocator(), const_cast<char*>(mName));
}

void Element::holdAllocator() {
    if (!(mAllocatorWord & kBorrowed)) return;
    mAllocatorWord &= ~kBorrowed;
    getAllocator()->addRef();
}

void Element::operator delete(Element* e, std::destroying_delete_t) {
    Allocator* a = e->getAllocator();
    const bool holds = e->holdsReference();
    // A loaded document alone in its allocator lies wholly in the allocator's blocks and
    // holds nothing else: it goes with them, without a visit to every element.
    if (holds && a->holdsOnlyOneDocument()) {
        a->release();
        return;
    }
    // The arena must outlive the object's own memory, so its reference goes last.
    e->~Element();
    freeMem(a, e);
    if (holds) a->release();
}

// ---- create table ----

namespace {

using CreateFunc = Element* (*)(const char*, uint32_t, Allocator*);
template <typename T>
Element* create(const char* name, uint32_t nameLen, Allocator* a) {
    return make<T>(name, nameLen, a);
}
constexpr CreateFunc createFuncs[] = {create<Bool>, create<Int>,   create<Float>, create<Data>,
                                      create<String>, create<Array>, create<Dict>};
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

// ---- Data and String ----

Data::~Data() { freeMem(getAllocator(), mPtr); }

bool Data::allocate(uint32_t len) {
    if (!allocateUnfilled(len)) return false;
    memset(getBytes(), 0, len);
    return true;
}

bool Data::allocateUnfilled(uint32_t len) {
    if (mPtr && getLength() >= len) {
        memcpy(mPtr, &len, 4);
        return true;
    }
    if (len > UINT32_MAX - 4) return false;
    void* block = allocMem(getAllocator(), len + 4);
    if (!block) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mPtr != nullptr");
        return false;
    }
    freeMem(getAllocator(), mPtr);
    mPtr = block;
    memcpy(mPtr, &len, 4);
    return true;
}

bool Data::setBytes(const void* src, uint32_t len) {
    if (len && !QUV_CHECK(src)) return false;
    if (!allocateUnfilled(len)) return false;
    if (len) memcpy(getBytes(), src, len);
    return true;
}

uint32_t Data::getMemSize() const { return mPtr ? Allocator::round8(getLength() + 4) : 8; }

bool String::setText(const char* str) {
    if (!QUV_CHECK(str)) return false;
    return setText(str, static_cast<uint32_t>(strlen(str)));
}

bool String::setText(const char* str, uint32_t len) {
    if (!QUV_CHECK(str) || len == UINT32_MAX) return false;
    if (!allocateUnfilled(len + 1)) return false;
    memcpy(getBytes(), str, len);
    getBytes()[len] = 0;
    return true;
}

// ---- Array and Dict ----

Array::~Array() {
    if (!mPtr) return;
    Element** children = elems();
    for (uint32_t i = getNumElems(); i-- > 0;) delete children[i];
    freeMem(getAllocator(), mPtr);
}

bool Array::reserve(uint32_t capacity) {
    if (capacity <= getCapacity()) return true;
    if (capacity > (UINT32_MAX - 8) / 8) return false;
    void* newData = allocMem(getAllocator(), 8 + 8 * capacity);
    if (!QUV_CHECK(newData)) return false;
    uint32_t* h = static_cast<uint32_t*>(newData);
    const uint32_t count = getNumElems();
    h[0] = capacity;
    h[1] = count;
    if (mPtr) {
        memcpy(static_cast<uint8_t*>(newData) + 8, elems(), count * sizeof(Element*));
        freeMem(getAllocator(), mPtr);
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

bool Array::insertValue(Element* e, uint32_t index) {
    if (!QUV_CHECK(e)) return false;
    if (!QUV_CHECK(index <= getNumElems())) return false;
    if (!growForOne()) return false;
    noteChild(e);
    insertAt(e, index);
    return true;
}

bool Array::addValue(Element* e) { return Array::insertValue(e, getNumElems()); }

bool Array::setValue(Element* e, uint32_t index) {
    if (!QUV_CHECK(e)) return false;
    if (!QUV_CHECK(index < getNumElems())) return false;
    noteChild(e);
    delete elems()[index];
    elems()[index] = e;
    return true;
}

void Array::takeChildren(Array& from) {
    const uint32_t count = from.getNumElems();
    if (!count || &from == this) return;
    reserve(getNumElems() + count);
    Element** children = from.elems();
    from.header()[1] = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (!addValue(children[i])) delete children[i];
}

void Array::clearChildren(const Allocator* whole) {
    const uint32_t count = getNumElems();
    if (!count) return;
    // Anything in `whole` that held memory or a reference of its own has to be visited.
    if (whole && !whole->holdsOnlyOneDocument()) whole = nullptr;
    Element** children = elems();
    header()[1] = 0;
    for (uint32_t i = count; i-- > 0;)
        if (!whole || children[i]->getAllocator() != whole || children[i]->holdsReference()) delete children[i];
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
            total += Allocator::round8(static_cast<uint32_t>(nameLen) + 2);
        }
    }
    total = (total + 7) & ~7ull;
    return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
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
    if (count && compareNames(children[count - 1]->getName(), name) < 0) {
        lo = count;
    } else {
        uint32_t hi = count;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (compareNames(children[mid]->getName(), name) < 0) lo = mid + 1;
            else hi = mid;
        }
        if (lo < count && compareNames(children[lo]->getName(), name) == 0) {
            noteChild(v);
            if (children[lo] != v) delete children[lo];
            children[lo] = v;
            return true;
        }
    }
    if (!growForOne()) return false;
    noteChild(v);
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
    const unsigned char* key = reinterpret_cast<const unsigned char*>(name);
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const unsigned char* childName = reinterpret_cast<const unsigned char*>(children[mid]->getName());
        // strcmp order against the key's nameLen bytes, inline: keys are short and most
        // steps of the search end at the first byte.
        int c = 0;
        uint32_t i = 0;
        for (; i < nameLen; ++i) {
            if (childName[i] != key[i]) {
                c = childName[i] < key[i] ? -1 : 1;
                break;
            }
            if (!childName[i]) break;
        }
        if (i == nameLen && childName[nameLen]) c = 1;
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
