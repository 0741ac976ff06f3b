#include "sources/gameAPI/dates/dates_plist.h"

#include <cstdlib>
#include <cstring>

#include "core/file/file.h"

namespace gameAPI::dates::plist_steps {

plist::Element* loadText(const char* data, uint32_t size) {
    plist::Element* loaded = plist::load(data, size, nullptr);
    if (!loaded) return nullptr;
    plist::Element* copy = plist::cloneElement(loaded, nullptr);
    delete loaded;
    return copy;
}

plist::Element* loadFile(int storage, const char* path) {
    uint32_t size = 0;
    char* data = file::readData(storage, path, &size);
    if (!data) return nullptr;
    plist::Element* root = loadText(data, size);
    std::free(data);
    return root;
}

bool readBool(plist::Elem value) { return value.getType() == plist::tBool && value.getBool(false); }

int32_t readInt(plist::Elem value, int32_t def) { return value.getType() == plist::tInt ? value.getInt(def) : def; }

bool isDict(plist::Elem value) { return value.getType() == plist::tDict; }

bool remove(plist::Elem dict, const char* name) {
    if (!isDict(dict) || !name) return false;
    auto* d = static_cast<plist::Dict*>(dict.element());
    const int index = d->indexOf(name);
    if (index < 0) return false;
    d->removeAt(static_cast<uint32_t>(index));
    return true;
}

plist::Elem dictOf(plist::Elem dict, const char* name) {
    if (!isDict(dict)) return plist::Elem();
    plist::Elem existing = dict.get(name);
    if (isDict(existing)) return existing;
    remove(dict, name);
    return dict.addDict(name);
}

namespace {

void replace(plist::Elem dict, plist::Element* value) {
    if (!value) return;
    if (!isDict(dict) || !static_cast<plist::Dict*>(dict.element())->addValue(value)) delete value;
}

}  // namespace

void setBool(plist::Elem dict, const char* name, bool value) {
    plist::Element* e = plist::createBool(name, nullptr);
    if (e) static_cast<plist::Bool*>(e)->set(value);
    replace(dict, e);
}

void setInt(plist::Elem dict, const char* name, int32_t value) {
    plist::Element* e = plist::createInt(name, nullptr);
    if (e) static_cast<plist::Int*>(e)->set(value);
    replace(dict, e);
}

void copyChildren(plist::Elem from, plist::Elem to, const char* skip1, const char* skip2) {
    if (!from.isContainer() || !isDict(to)) return;
    auto* target = static_cast<plist::Dict*>(to.element());
    const int n = from.getNumElems();
    for (int i = 0; i < n; ++i) {
        const plist::Element* child = from.getAt(i).element();
        const char* name = child ? child->getName() : nullptr;
        if (!name || (skip1 && std::strcmp(name, skip1) == 0) || (skip2 && std::strcmp(name, skip2) == 0)) continue;
        plist::Element* copy = plist::cloneElement(child, name);
        if (copy && !target->addValue(copy)) delete copy;
    }
}

}  // namespace gameAPI::dates::plist_steps
