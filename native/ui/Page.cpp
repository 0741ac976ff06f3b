#include "ui/Page.h"

#include <cstring>

#include "core/file/file.h"
#include "core/quv_log.h"
#include "graphics/Material.h"

std::vector<Page::AtlasInfo>& Page::atlasRegistry() {
    static std::vector<AtlasInfo> registry;
    return registry;
}

const char* Page::getName() const { return mCreator ? mCreator->getName().c_str() : ""; }

bool Page::init(const Params&) {
    auto& registry = atlasRegistry();
    for (const std::string& name : getAtlases()) {
        AtlasInfo* found = nullptr;
        for (AtlasInfo& ai : registry)
            if (ai.name == name) {
                found = &ai;
                break;
            }
        if (found) {
            ++found->wantedUseCount;
            continue;
        }
        if (name.find('/') != std::string::npos)
            QUV_ASSERT_AT(__FILE__, __LINE__, "atlasName.find('/') == std::string::npos");
        simple_string<512> path;
        if (!findAtlasPath(name.c_str(), path)) {
            QUV_LOG_ERROR("Fail to find atlas with name '%s' for page '%s'!\n", name.c_str(), getName());
            QUV_ASSERT(!"Fail to find atlas!");
            continue;
        }
        registry.push_back(AtlasInfo{name, path.c_str(), 0, 1});
    }
    for (AtlasInfo& ai : registry) {
        if (ai.appliedUseCount == ai.wantedUseCount) continue;
        if (ai.appliedUseCount < 1 && ai.wantedUseCount >= 1) Material::loadAtlas(ai.name.c_str(), ai.path.c_str(), 0);
        else if (ai.appliedUseCount >= 1 && ai.wantedUseCount < 1) Material::unloadAtlas(ai.name.c_str());
        ai.appliedUseCount = ai.wantedUseCount;
    }
    return true;
}

void Page::close() {
    for (const std::string& name : getAtlases())
        for (AtlasInfo& ai : atlasRegistry())
            if (ai.name == name) {
                --ai.wantedUseCount;
                QUV_ASSERT(ai.wantedUseCount >= 0);
            }
}

bool Page::findAtlasPath(const char* name, simple_string<512>& path) const {
    path.clear();
    if (!name || !*name) return false;
    const bool withExtension = strchr(name, '.') != nullptr;
    file::DirScanner* scanner = file::openDir(file::stData, "textures", -1);
    if (!scanner) return false;
    bool isDir = false;
    file::Path relative;
    while (const char* entry = file::readDir(scanner, &isDir, &relative)) {
        if (isDir) continue;
        std::string entryName = entry;
        if (!withExtension) {
            const size_t dot = entryName.rfind('.');
            if (dot != std::string::npos) entryName.erase(dot);
        }
        if (entryName != name) continue;
        path = "textures/";
        path.append(relative.c_str());
        break;
    }
    file::closeDir(scanner);
    return !path.empty();
}

PagePrerequisites& PagePrerequisites::instance() {
    static PagePrerequisites registry;
    return registry;
}

void PagePrerequisites::add(PageCreator* creator) {
    if (!(creator && !get(creator->getName().c_str()))) QUV_ASSERT_AT(__FILE__, __LINE__, "creator && !get(creator->getName())");
    if (!creator) return;
    instance().mCreators.add(creator);
}

unsigned PagePrerequisites::getNum() { return instance().mCreators.size(); }

PageCreator* PagePrerequisites::get(const char* name) {
    if (!name) return nullptr;
    const auto& list = instance().mCreators;
    for (unsigned i = 0; i < list.size(); ++i)
        if (list[i]->getName() == name) return list[i];
    return nullptr;
}
