#include "sources/tools/popup_queue.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/plist/script/elem_exports.h"
#include "core/quv_log.h"

namespace popupQueue {
namespace {

struct Entry {
    simple_string<32> name;
    std::unique_ptr<plist::Element> info;
    // Scripts that read the list hold it through this; it goes with the list.
    std::unique_ptr<plist_lua::TreeOwner> owner;
};

std::vector<Entry>& entries() {
    static auto* list = new std::vector<Entry>();
    return *list;
}

constexpr size_t kMaxName = 31;

// Names are kept cut: a longer name stands for the entry of its first 31 characters, so
// that adding it again replaces that entry and removing it finds it.
bool sameName(const simple_string<32>& key, const char* name) {
    if (strlen(name) <= kMaxName) return key == name;
    return key.length() == kMaxName && strncmp(key.c_str(), name, kMaxName) == 0;
}

int find(const char* name) {
    auto& list = entries();
    for (size_t i = 0; i < list.size(); ++i)
        if (sameName(list[i].name, name)) return static_cast<int>(i);
    return -1;
}

void setInfo(Entry& e, plist::Elem info) {
    e.owner.reset();
    e.info.reset(info ? plist::cloneElement(info.element(), info.element()->getName()) : nullptr);
    e.owner = std::make_unique<plist_lua::TreeOwner>(e.info.get());
}

}  // namespace

void add(const char* name, plist::Elem info) {
    if (!name) {
        QUV_LOG_WARNING("A popup without a name is not queued\n");
        return;
    }
    const int i = find(name);
    if (i >= 0) {
        Entry& e = entries()[static_cast<size_t>(i)];
        e.name = name;
        setInfo(e, info);
        return;
    }
    Entry& e = entries().emplace_back();
    e.name = name;
    setInfo(e, info);
}

void remove(const char* name) {
    if (!name) return;
    const int i = find(name);
    if (i >= 0) entries().erase(entries().begin() + i);
}

unsigned size() { return static_cast<unsigned>(entries().size()); }

const char* keyAt(uint64_t index) { return index < entries().size() ? entries()[index].name.c_str() : ""; }

plist::Elem infoAt(uint64_t index) {
    return index < entries().size() ? plist::Elem(entries()[index].info.get()) : plist::Elem();
}

const plist_lua::TreeOwner* ownerAt(uint64_t index) {
    return index < entries().size() ? entries()[index].owner.get() : nullptr;
}

void shutdown() { entries().clear(); }

}  // namespace popupQueue
