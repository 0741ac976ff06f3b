#include "core/plist/plist.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/plist/private/plist_text.h"
#include "core/prerequisites.h"
#include "core/task.h"

namespace plist {

using namespace detail;

bool gTypeValidation = false;
bool gCheckForConsistancy = false;

namespace {

task::CriticalSection* gLock = nullptr;

constexpr char kMagic[] = "REV3_PBH";
constexpr char kTextHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
constexpr uint32_t kTextHeaderLen = sizeof(kTextHeader) - 1;
constexpr char kTextFooter[] = "\n</plist>";
constexpr uint32_t kTextFooterLen = sizeof(kTextFooter) - 1;
static_assert(kTextHeaderLen == 61);

uint32_t u32At(const char* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

}  // namespace

void setLock(task::CriticalSection* cs) { gLock = cs; }

Element* readElement(const char* buf, uint32_t* pos, uint32_t size, bool binary, bool named, Allocator* alloc) {
    task::ScopedLock lock(gLock);
    return detail::readElement(buf, pos, size, binary, named, alloc);
}

uint32_t writeElement(const Element* e, char* buf, bool binary, uint32_t indent) {
    task::ScopedLock lock(gLock);
    return detail::writeElement(e, buf, binary, indent);
}

Element* load(const char* data, uint32_t size, Allocator* alloc) {
    if (!data || !size) return nullptr;
    const bool isBinary = size >= 8 && memcmp(data, kMagic, 8) == 0;
    uint32_t dataPos = 0;
    uint32_t arenaSize = size;
    if (isBinary) {
        if (size < 13) {
            QUV_LOG_ERROR("Fail to load property list: %u bytes are too short\n", size);
            return nullptr;
        }
        const uint32_t stored = u32At(data + 8);
        // The stored size comes from the file: a damaged one must not decide how much
        // memory is taken. A document never needs more than a few times its own size.
        const uint64_t limit = 8ull * size + 64;
        if (stored > limit) QUV_LOG_WARNING("Property list arena size %u is damaged, using %llu\n", stored,
                                            static_cast<unsigned long long>(limit));
        if (stored) arenaSize = static_cast<uint32_t>(stored > limit ? limit : stored);
        dataPos = 12;
    } else {
        const uint32_t plistTag = find(data, 0, size, "<plist");
        const uint32_t tagEnd = plistTag == kNotFound ? kNotFound : findChar(data, plistTag, size, '>');
        dataPos = tagEnd == kNotFound ? kNotFound : findChar(data, tagEnd, size, '<');
        if (dataPos == kNotFound) {
            QUV_LOG_ERROR("Fail to load property list: no root element in %u bytes of text\n", size);
            return nullptr;
        }
    }

    task::ScopedLock lock(gLock);
    Allocator* own = alloc ? nullptr : Allocator::create(arenaSize);
    Allocator* arena = alloc ? alloc : own;
    // About one 32-byte object per 14 bytes of binary or 64 bytes of text.
    if (arena) arena->beginObjects(isBinary ? (size > UINT32_MAX / 2 ? UINT32_MAX : size * 2) : size / 2);
    Element* root = detail::readElement(data, &dataPos, size, isBinary, false, arena);
    if (arena) arena->endObjects();
    // Its elements borrow the reference the root holds.
    if (root) root->holdAllocator();
    if (root && !isBinary && !startsWith(data, dataPos, size, "</plist>"))
        QUV_ASSERT_AT(__FILE__, __LINE__, "isBinary || !strncmp((char*)data + dataPos, \"</plist>\", 8)");
    // The elements hold their own references.
    if (own) own->release();
    if (!root) QUV_LOG_ERROR("Fail to load property list of %u bytes\n", size);
    return root;
}

char* save(const Element* root, bool binary, uint32_t* outLen) {
    if (outLen) *outLen = 0;
    if (!root) return nullptr;
    task::ScopedLock lock(gLock);
    const uint64_t total =
        static_cast<uint64_t>(detail::writeElement(root, nullptr, binary, 0)) +
        (binary ? 12 : kTextHeaderLen + kTextFooterLen + 1);
    char* buf = total <= INT32_MAX ? static_cast<char*>(quv_malloc(static_cast<int>(total))) : nullptr;
    if (!QUV_CHECK(buf)) return nullptr;
    memset(buf, 0, total);
    if (binary) {
        memcpy(buf, kMagic, 8);
        const uint32_t arena = root->getMemSize();
        memcpy(buf + 8, &arena, 4);
        detail::writeElement(root, buf + 12, true, 0);
    } else {
        memcpy(buf, kTextHeader, kTextHeaderLen);
        const uint32_t n = detail::writeElement(root, buf + kTextHeaderLen, false, 0);
        memcpy(buf + kTextHeaderLen + n, kTextFooter, kTextFooterLen);
    }
    if (outLen) *outLen = static_cast<uint32_t>(total);
    return buf;
}

// ---- Elem ----

namespace {

void assertNull() { QUV_ASSERT(!gCheckForConsistancy); }

void assertMismatch() {
    QUV_ASSERT(!gTypeValidation);
    QUV_ASSERT(!gCheckForConsistancy);
}

}  // namespace

bool Elem::getBool(bool def) const {
    if (!mElem) return assertNull(), def;
    if (mElem->getType() == tBool) return static_cast<const Bool*>(mElem)->get();
    assertMismatch();
    return def;
}

int Elem::getInt(int def) const {
    if (!mElem) return assertNull(), def;
    switch (mElem->getType()) {
        case tInt: return static_cast<const Int*>(mElem)->get();
        case tFloat: {
            // Truncation toward zero, kept inside the int range.
            const float f = static_cast<const Float*>(mElem)->get();
            if (std::isnan(f)) return def;
            if (f >= 2147483648.f) return INT32_MAX;
            if (f <= -2147483648.f) return INT32_MIN;
            return static_cast<int>(f);
        }
        default: assertMismatch(); return def;
    }
}

float Elem::getFloat(float def) const {
    if (!mElem) return assertNull(), def;
    switch (mElem->getType()) {
        case tFloat: return static_cast<const Float*>(mElem)->get();
        case tInt: return static_cast<float>(static_cast<const Int*>(mElem)->get());
        default: assertMismatch(); return def;
    }
}

const char* Elem::getString(const char* def) const {
    const char* str = mElem && mElem->getType() == tString ? static_cast<const String*>(mElem)->getText() : nullptr;
    if (str) return str;
    QUV_ASSERT(str != nullptr || !gTypeValidation);
    QUV_ASSERT(str != nullptr || !gCheckForConsistancy);
    return def;
}

std::string Elem::toString() const {
    if (!mElem) return std::string();
    char tmp[64];
    switch (mElem->getType()) {
        case tBool: return static_cast<const Bool*>(mElem)->get() ? "true" : "false";
        case tInt: snprintf(tmp, sizeof(tmp), "%d", static_cast<const Int*>(mElem)->get()); return tmp;
        case tFloat: {
            // "%f" of a large float is long; snprintf sizes it first.
            const double v = static_cast<const Float*>(mElem)->get();
            std::string s(static_cast<size_t>(snprintf(nullptr, 0, "%f", v)), '\0');
            snprintf(s.data(), s.size() + 1, "%f", v);
            return s;
        }
        case tData: return "[data]";
        case tString: {
            const char* text = static_cast<const String*>(mElem)->getText();
            return text ? text : "";
        }
        case tArray: return "[array]";
        case tDict: return "[dict]";
        default: return std::string();
    }
}

Elem Elem::get(const char* name) const {
    Element* elem = nullptr;
    if (mElem && mElem->getType() == tDict) {
        const Dict* d = static_cast<const Dict*>(mElem);
        const int i = d->indexOf(name);
        if (i >= 0) elem = d->getAt(static_cast<uint32_t>(i));
    }
    QUV_ASSERT(elem != nullptr || !gCheckForConsistancy);
    return Elem(elem);
}

Elem Elem::getByPath(const char* path) const {
    if (!path) return Elem();
    Elem cur = *this;
    const char* parsePos = path;
    for (const char* dotPos = strchr(parsePos, '.'); dotPos; dotPos = strchr(parsePos, '.')) {
        char elemName[64];
        if (!QUV_CHECK(dotPos-parsePos < ARR_SZ(elemName))) return Elem();
        memcpy(elemName, parsePos, static_cast<size_t>(dotPos - parsePos));
        elemName[dotPos - parsePos] = 0;
        cur = cur.get(elemName);
        if (cur.isNull()) return cur;
        parsePos = dotPos + 1;
    }
    return cur.get(parsePos);
}

int Elem::getNumElems() const {
    if (isContainer()) return static_cast<int>(static_cast<const Array*>(mElem)->getNumElems());
    QUV_ASSERT(!gCheckForConsistancy);
    return 0;
}

Elem Elem::getAt(int index) const {
    Element* elem = nullptr;
    if (isContainer() && index >= 0) elem = static_cast<const Array*>(mElem)->getAt(static_cast<uint32_t>(index));
    QUV_ASSERT(elem != nullptr || !gCheckForConsistancy);
    return Elem(elem);
}

Element* Elem::addChild(int type, const char* name) const {
    // One type look-up: this runs for every element a fill builds.
    const int own = getType();
    if (own != tArray && own != tDict) {
        QUV_ASSERT(!gTypeValidation);
        QUV_ASSERT(!gCheckForConsistancy);
        return nullptr;
    }
    Array* container = static_cast<Array*>(mElem);
    Element* child = createElement(type, name, name ? static_cast<uint32_t>(strlen(name)) : 0,
                                   container->getAllocator());
    if (child && !container->addValue(child)) {
        delete child;
        return nullptr;
    }
    return child;
}

Elem Elem::addArray(const char* name) const { return Elem(addChild(tArray, name)); }
Elem Elem::addDict(const char* name) const { return Elem(addChild(tDict, name)); }

Elem Elem::addInt(const char* name, int value) const {
    Element* e = addChild(tInt, name);
    if (e) static_cast<Int*>(e)->set(value);
    return Elem(e);
}

Elem Elem::addFloat(const char* name, float value) const {
    Element* e = addChild(tFloat, name);
    if (e) static_cast<Float*>(e)->set(value);
    return Elem(e);
}

Elem Elem::addString(const char* name, const char* text) const {
    Element* e = addChild(tString, name);
    if (e) static_cast<String*>(e)->setText(text);
    return Elem(e);
}

}  // namespace plist
