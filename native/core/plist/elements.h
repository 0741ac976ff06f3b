#pragma once
// Property-list element classes and the arena a whole document can live in.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/containers/RefCount.h"

namespace plist {

namespace detail {
class BinaryReader;
}

enum Type : int { tBool = 0, tInt, tFloat, tData, tString, tArray, tDict, tNum };

// Bump allocator over one block. Requests that do not fit go to the heap; memory inside
// the block is never freed on its own, only with the block when the last user releases.
class Allocator : public RefCount {
public:
    // A new arena holding one reference. A failed block allocation leaves it empty, so
    // that everything comes from the heap.
    static Allocator* create(uint32_t capacity);

    void* alloc(uint32_t n) {
        if (n > mCapacity - mUsed) return heapAlloc(n);
        void* p = mBuffer + mUsed;
        const uint32_t step = round8(n);
        mUsed = step <= mCapacity - mUsed ? mUsed + step : mCapacity;
        return p;
    }
    void free(void* p) {
        if (p && !owns(p)) heapFree(p);
    }
    // The arena block and the newest object block are looked at in place: freeing a
    // loaded tree asks this for every element.
    bool owns(const void* p) const {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        if (b >= mBuffer && b < mBuffer + mCapacity) return true;
        return inObjectBlock(p) || ownsOlderBlock(b);
    }
    bool isCollecting() const { return mCollecting; }
    // True when nothing but one document, whose root holds the only reference, can lie in
    // this allocator and all its memory is in its own blocks: deleting that root may then
    // drop the whole document with the blocks instead of element by element.
    bool holdsOnlyOneDocument() const {
        return getRefCount() == 1 && !mHeapBlocks && !mForeignChildren && !mCollecting;
    }
    // A container of this allocator took a child from elsewhere (another allocator or the
    // heap): its tree can no longer go with the blocks alone.
    void noteForeignChild() { mForeignChildren = true; }
    // Readies an allocator that nothing lives in any more (its holder's is the only
    // reference, no heap block is out) for a new document, keeping its memory: the object
    // blocks become one block as large as they were together. False, and nothing changed,
    // while something still lives in it.
    bool reset();
    // True for memory of the object block in use (the newest).
    bool inObjectBlock(const void* p) const {
        return mChunks && p >= mChunks->begin && static_cast<const uint8_t*>(p) < mChunks->end;
    }
    uint32_t getCapacity() const { return mCapacity; }
    uint32_t getUsed() const { return mUsed; }

    // While a document loads, element objects come from blocks of their own (the first
    // about `hintBytes`), so that the arena stays for names and payloads and a load
    // makes a handful of allocations instead of one per element. Those blocks too are
    // freed only with the allocator.
    void beginObjects(uint32_t hintBytes);
    void endObjects() { mCollecting = false; }
    // While collecting: the free rest of the newest object block, at least `n` bytes (a
    // new block when it has less), for a reader that cuts its pieces itself and hands the
    // part it did not use back. Null when no block can be had.
    uint8_t* takeObjects(uint32_t n, uint8_t** end);
    void giveBackObjects(uint8_t* top) {
        if (mChunks && top >= mChunks->begin && top <= mChunks->end) mChunks->top = top;
    }
    void* allocObject(uint32_t n) {
        const uint32_t step = round8(n);
        if (mCollecting && mChunks && static_cast<uint32_t>(mChunks->end - mChunks->top) >= step) {
            void* p = mChunks->top;
            mChunks->top += step;
            return p;
        }
        return allocObjectSlow(n);
    }

    static constexpr uint32_t round8(uint32_t v) { return (v + 7u) & ~7u; }

private:
    void* heapAlloc(uint32_t n);
    void heapFree(void* p);
    bool ownsOlderBlock(const uint8_t* b) const;
    void* allocObjectSlow(uint32_t n);
    bool newChunk(uint32_t step);

    struct Chunk {
        Chunk* next;
        uint8_t* begin;
        uint8_t* end;
        uint8_t* top;
    };

    explicit Allocator(uint32_t capacity);
    ~Allocator() override;

    uint8_t* mBuffer = nullptr;
    uint32_t mCapacity = 0;
    uint32_t mUsed = 0;
    Chunk* mChunks = nullptr;
    uint32_t mNextChunk = 0;
    uint32_t mHeapBlocks = 0;  // heap blocks handed out and not yet freed
    bool mCollecting = false;
    bool mForeignChildren = false;
};

// Memory from `a`, or from the heap when `a` is null; the pair frees it the same way.
void* allocMem(Allocator* a, uint32_t n);
void freeHeap(void* p);
inline void freeMem(Allocator* a, void* p) {
    if (a) a->free(p);
    else freeHeap(p);
}

// Base of the seven value kinds. Elements are made by the create functions and destroyed
// with `delete`, which returns arena memory to nothing and heap memory to the heap.
class Element {
public:
    virtual ~Element();
    // Writes the value part (or only measures it when `buf` is null); returns the bytes.
    virtual uint32_t write(char* buf, bool binary, uint32_t indent) const = 0;
    // Reads the value part at `*pos` and advances it.
    virtual bool read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) = 0;
    virtual int getType() const = 0;
    // Arena bytes the payload and the subtree need.
    virtual uint32_t getMemSize() const = 0;

    const char* getName() const { return mName; }
    Allocator* getAllocator() const { return reinterpret_cast<Allocator*>(mAllocatorWord & ~kBorrowed); }
    // Takes a reference of its own on its allocator, for an element made while a document
    // loaded that is to outlive its parent: the root the loader hands out.
    void holdAllocator();

    static void* operator new(size_t size, Allocator* a) {
        return a ? a->allocObject(static_cast<uint32_t>(size)) : allocMem(nullptr, static_cast<uint32_t>(size));
    }
    static void operator delete(void* p, Allocator* a) { freeMem(a, p); }
    static void operator delete(Element* e, std::destroying_delete_t);
    // New element of class T (defined for the readers and the create table). `readable`:
    // bytes that may be read from `name` on, when more than `nameLen` (a reader's buffer).
    // `block`: bytes of a payload or children block to set up as well (left unwritten).
    template <typename T>
    static T* make(const char* name, uint32_t nameLen, Allocator* a, uint32_t readable = 0, uint32_t block = 0);

    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

protected:
    friend class detail::BinaryReader;
    friend class Array;

    // A name of nameLen characters (0: no name); 256 or more is refused. Elements made
    // while their allocator collects a document borrow the reference of the document's
    // root, which outlives them; any other holds one of its own.
    Element(const char* name, uint32_t nameLen, Allocator* a) : mAllocatorWord(reinterpret_cast<uintptr_t>(a)) {
        if (a) {
            if (a->isCollecting()) mAllocatorWord |= kBorrowed;
            else a->addRef();
        }
        if (name && nameLen) setName(name, nameLen);
    }
    void setName(const char* name, uint32_t nameLen);
    bool holdsReference() const { return mAllocatorWord && !(mAllocatorWord & kBorrowed); }

    // Low bit of the allocator word: the reference is borrowed.
    static constexpr uintptr_t kBorrowed = 1;

    const char* mName = nullptr;
    union {
        uint64_t mWord = 0;  // Bool, Int and Float keep their value here
        void* mPtr;
    };
    uintptr_t mAllocatorWord = 0;
};

// Bool, Int and Float: the value sits in the payload word.
template <typename V, int kType>
class Value final : public Element {
public:
    Value(const char* name, uint32_t nameLen, Allocator* a) : Element(name, nameLen, a) {}
    uint32_t write(char* buf, bool binary, uint32_t indent) const override;
    bool read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) override;
    int getType() const override { return kType; }
    uint32_t getMemSize() const override { return 0; }
    V get() const {
        V v;
        memcpy(&v, &mWord, sizeof(v));
        return v;
    }
    void set(V v) {
        mWord = 0;
        memcpy(&mWord, &v, sizeof(v));
    }
};
using Bool = Value<bool, tBool>;
using Int = Value<int32_t, tInt>;
using Float = Value<float, tFloat>;
// Each form's text differs by type (defined with the readers and writers).
template <> uint32_t Bool::write(char*, bool, uint32_t) const;
template <> bool Bool::read(const char*, uint32_t*, uint32_t, bool);
template <> uint32_t Int::write(char*, bool, uint32_t) const;
template <> bool Int::read(const char*, uint32_t*, uint32_t, bool);
template <> uint32_t Float::write(char*, bool, uint32_t) const;
template <> bool Float::read(const char*, uint32_t*, uint32_t, bool);

// Payload block: [uint32 length][length bytes], not necessarily aligned.
class Data : public Element {
public:
    Data(const char* name, uint32_t nameLen, Allocator* a) : Element(name, nameLen, a) {}
    ~Data() override;
    uint32_t write(char* buf, bool binary, uint32_t indent) const override;
    bool read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) override;
    int getType() const override { return tData; }
    uint32_t getMemSize() const override;

    // A zero-filled payload of `len` bytes; a large enough payload is reused.
    bool allocate(uint32_t len);
    // The same without the filling, for callers that write every byte.
    bool allocateUnfilled(uint32_t len);
    // Copies `len` bytes (`src` may be null only when `len` is 0).
    bool setBytes(const void* src, uint32_t len);
    bool hasPayload() const { return mPtr != nullptr; }
    // The length word may stand unaligned (a loaded document's payloads lie in its copy).
    uint32_t getLength() const {
        uint32_t len = 0;
        if (mPtr) memcpy(&len, mPtr, 4);
        return len;
    }
    const uint8_t* getBytes() const { return mPtr ? static_cast<const uint8_t*>(mPtr) + 4 : nullptr; }
    uint8_t* getBytes() { return mPtr ? static_cast<uint8_t*>(mPtr) + 4 : nullptr; }

protected:
    // Keeps the block but shortens the length it reports (never longer than it was).
    void setLength(uint32_t len) {
        if (mPtr && len <= getLength()) memcpy(mPtr, &len, 4);
    }
};

// Same payload as Data; the length counts a terminating NUL.
class String final : public Data {
public:
    String(const char* name, uint32_t nameLen, Allocator* a) : Data(name, nameLen, a) {}
    uint32_t write(char* buf, bool binary, uint32_t indent) const override;
    bool read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) override;
    int getType() const override { return tString; }

    // Null without a payload.
    const char* getText() const { return reinterpret_cast<const char*>(getBytes()); }
    // Characters before the NUL the length counts.
    uint32_t getTextLength() const { return getLength() ? getLength() - 1 : 0; }
    bool setText(const char* str);
    bool setText(const char* str, uint32_t len);
};

// Children block: [uint32 capacity][uint32 count][capacity pointers].
class Array : public Element {
public:
    Array(const char* name, uint32_t nameLen, Allocator* a) : Element(name, nameLen, a) {}
    ~Array() override;
    uint32_t write(char* buf, bool binary, uint32_t indent) const override;
    bool read(const char* buf, uint32_t* pos, uint32_t bufSize, bool binary) override;
    int getType() const override { return tArray; }
    uint32_t getMemSize() const override;

    virtual bool isDict() const { return false; }
    // Each takes ownership of `e` when it returns true.
    virtual bool insertValue(Element* e, uint32_t index);
    virtual bool addValue(Element* e);
    virtual bool setValue(Element* e, uint32_t index);
    void removeAt(uint32_t index);
    // Moves every child of `from` in here, as addValue would take them one by one (a
    // dict keeps its order); `from` ends empty. A child that cannot be taken is deleted.
    void takeChildren(Array& from);
    // Removes every child. When `whole` holds only one document (see holdsOnlyOneDocument),
    // children that lie in it and borrow its reference go with its blocks, without a visit;
    // every other child is deleted. Null `whole`: all are deleted.
    void clearChildren(const Allocator* whole);

    uint32_t getNumElems() const { return mPtr ? header()[1] : 0; }
    uint32_t getCapacity() const { return mPtr ? header()[0] : 0; }
    Element* getAt(uint32_t index) const { return index < getNumElems() ? elems()[index] : nullptr; }

protected:
    friend class detail::BinaryReader;

    // Every child that comes in through the public inserts passes here.
    void noteChild(const Element* e) const {
        Allocator* a = getAllocator();
        if (a && e->getAllocator() != a) a->noteForeignChild();
    }
    uint32_t* header() const { return static_cast<uint32_t*>(mPtr); }
    Element** elems() const { return reinterpret_cast<Element**>(static_cast<uint8_t*>(mPtr) + 8); }
    // Makes room for at least `capacity` children.
    bool reserve(uint32_t capacity);
    bool growForOne();
    void insertAt(Element* e, uint32_t index) {
        Element** children = elems();
        const uint32_t count = getNumElems();
        if (index < count) memmove(children + index + 1, children + index, (count - index) * sizeof(Element*));
        children[index] = e;
        header()[1] = count + 1;
    }
    uint32_t memSize(bool withNames) const;
};

// Children sorted by name (strcmp order), every child named, names unique.
class Dict final : public Array {
public:
    Dict(const char* name, uint32_t nameLen, Allocator* a) : Array(name, nameLen, a) {}
    uint32_t write(char* buf, bool binary, uint32_t indent) const override;
    int getType() const override { return tDict; }
    uint32_t getMemSize() const override { return memSize(true); }

    bool isDict() const override { return true; }
    bool insertValue(Element* e, uint32_t index) override;
    // Inserts by name; a child of the same name is replaced (deleted).
    bool addValue(Element* e) override;
    bool setValue(Element* e, uint32_t index) override;
    int indexOf(const char* name) const;
    int indexOf(const char* name, uint32_t nameLen) const;
};

// The create table, in type-id order: each gives a new empty element.
Element* createBool(const char* name, Allocator* a);
Element* createInt(const char* name, Allocator* a);
Element* createFloat(const char* name, Allocator* a);
Element* createData(const char* name, Allocator* a);
Element* createString(const char* name, Allocator* a);
Element* createArray(const char* name, Allocator* a);
Element* createDict(const char* name, Allocator* a);
// Any type id with a name of `nameLen` characters (need not be NUL-terminated).
Element* createElement(int type, const char* name, uint32_t nameLen, Allocator* a);

// Deep copy on the heap under `name`; null for null.
Element* cloneElement(const Element* e, const char* name);

}  // namespace plist
