#pragma once
// Shared by the configuration, localization and content tests: the storages (the
// repository's data folder as the data root, fresh "cache" and "storage" folders in the
// test's working folder), a recorder of the events these modules post, and builders of
// property-list answers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "tests/support/ScratchFolder.h"

namespace test {

struct PostedEvent {
    uint8_t id = 0;
    int64_t value = 0;  // the int or mask pointed to, or the value itself
    std::string name;   // events 36 and 37
};

inline std::vector<PostedEvent>& postedEvents() {
    static std::vector<PostedEvent> events;
    return events;
}

inline void recordPosted(uint8_t id, void* data) {
    PostedEvent e;
    e.id = id;
    switch (id) {
        case 30:
        case 33:
            e.value = data ? *static_cast<int32_t*>(data) : INT64_MIN;
            break;
        case 31:
            e.value = data ? static_cast<int64_t>(*static_cast<uint64_t*>(data)) : INT64_MIN;
            break;
        case 36:
        case 37:
            e.name = static_cast<const char*>(data);
            break;
        default:
            e.value = reinterpret_cast<intptr_t>(data);
            break;
    }
    postedEvents().push_back(e);
}

constexpr uint8_t kRecordedEvents[] = {30, 31, 33, 34, 35, 36, 37, 38, 120};

inline void startRecording() {
    postedEvents().clear();
    for (uint8_t id : kRecordedEvents) EventManager::instance()->registerCallback(id, recordPosted);
}

inline void stopRecording() {
    for (uint8_t id : kRecordedEvents) EventManager::instance()->unregisterListener(id, nullptr, recordPosted);
}

inline std::vector<PostedEvent> posted(uint8_t id) {
    std::vector<PostedEvent> out;
    for (const PostedEvent& e : postedEvents()) {
        if (e.id == id) out.push_back(e);
    }
    return out;
}

// Fresh writable storages; the data root is the repository's data folder unless given.
inline void initStorages(const char* dataRoot = KORVESSA_DATA_DIR) {
    freshFolder("cache");
    freshFolder("storage");
    static std::string root;
    root = dataRoot;
    file::Roots roots;
    roots.data = root.c_str();
    file::init(roots);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A document in binary form; takes the root.
inline std::string binaryPlist(plist::Element* root) {
    uint32_t size = 0;
    char* bytes = plist::save(root, true, &size);
    std::string out(bytes, size);
    free(bytes);
    delete root;
    return out;
}

inline plist::Element* newDict() { return plist::createDict(nullptr, nullptr); }

inline void addData(plist::Element* dict, const char* name, const std::string& bytes) {
    plist::Element* d = plist::createData(name, nullptr);
    static_cast<plist::Data*>(d)->setBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    static_cast<plist::Dict*>(dict)->addValue(d);
}

// A small document {"marker": text}.
inline std::string markerDocument(const char* marker) {
    plist::Element* root = newDict();
    plist::Elem(root).addString("marker", marker);
    return binaryPlist(root);
}

}  // namespace test
