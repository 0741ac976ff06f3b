#pragma once
// Property lists: documents in a text (XML syntax) and a binary ("REV3_PBH") form, and the
// handle through which the rest of the engine reads and builds trees.

#include <cstdint>
#include <string>

#include "core/plist/elements.h"

namespace task {
struct CriticalSection;
}

namespace plist {

// Debug switches: when set, handle misses and type mismatches raise assertions.
extern bool gTypeValidation;
extern bool gCheckForConsistancy;

// Lock held while documents are read or written; set by the application (may stay null).
void setLock(task::CriticalSection* cs);

// Root of the document in `data` (either form), built in `alloc` or in a fresh arena when
// null. Null for a missing or damaged document.
Element* load(const char* data, uint32_t size, Allocator* alloc);
// The whole document in memory from quv_malloc (the caller frees it). The text form ends
// with a NUL that `outLen` counts.
char* save(const Element* root, bool binary, uint32_t* outLen);

// One element in either form, or only its size with a null `buf`.
uint32_t writeElement(const Element* e, char* buf, bool binary, uint32_t indent);
// One element at `*pos` (with its name when `named`); null on any error.
Element* readElement(const char* buf, uint32_t* pos, uint32_t size, bool binary, bool named, Allocator* alloc);

// Non-owning view of an element; the null handle answers every read with its default.
class Elem {
public:
    Elem(Element* e = nullptr) : mElem(e) {}

    Element* element() const { return mElem; }
    bool isNull() const { return mElem == nullptr; }
    explicit operator bool() const { return mElem != nullptr; }
    int getType() const { return mElem ? mElem->getType() : tNum; }

    bool getBool(bool def) const;
    int getInt(int def) const;
    float getFloat(float def) const;
    const char* getString(const char* def) const;
    std::string toString() const;

    Elem get(const char* name) const;
    // Dotted path through dictionaries, e.g. "network.chat_lifetime_in_bg".
    Elem getByPath(const char* path) const;
    int getNumElems() const;
    Elem getAt(int index) const;
    bool isContainer() const { return getType() == tArray || getType() == tDict; }

    // Builders on a container: each gives the new child (or the null handle).
    Elem addArray(const char* name) const;
    Elem addDict(const char* name) const;
    Elem addInt(const char* name, int value) const;
    Elem addFloat(const char* name, float value) const;
    Elem addString(const char* name, const char* text) const;

private:
    Element* addChild(int type, const char* name) const;

    Element* mElem;
};

}  // namespace plist
