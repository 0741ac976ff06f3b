// The include lines of every library against the link graph that CMake declared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Library {
    std::string name;
    fs::path folder;
    std::vector<fs::path> sources;
    std::set<std::string> links;
};

struct Graph {
    std::vector<Library> libraries;
    std::map<std::string, size_t> byName;
    // The libraries with sources in each folder, in the order they are declared.
    std::map<fs::path, std::vector<size_t>> byFolder;

    static Graph read(const char* manifest) {
        Graph g;
        std::ifstream in(manifest);
        std::string kind, a, b;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            words >> kind >> a;
            if (kind == "library") {
                words >> b;
                g.byName[a] = g.libraries.size();
                g.libraries.push_back({a, fs::path(b).lexically_normal(), {}, {}});
            } else if (kind == "source" && !g.libraries.empty()) {
                g.libraries.back().sources.push_back(fs::path(a).lexically_normal());
            } else if (kind == "links" && !g.libraries.empty()) {
                g.libraries.back().links.insert(a);
            }
        }
        for (size_t i = 0; i < g.libraries.size(); ++i)
            for (const fs::path& folder : sourceFolders(g.libraries[i])) g.byFolder[folder].push_back(i);
        return g;
    }

    // Every library reachable from `name` through its links, itself included.
    std::set<std::string> closure(const std::string& name) const {
        std::set<std::string> seen;
        std::vector<std::string> todo{name};
        while (!todo.empty()) {
            std::string n = todo.back();
            todo.pop_back();
            if (!seen.insert(n).second) continue;
            auto it = byName.find(n);
            if (it == byName.end()) continue;
            for (const std::string& d : libraries[it->second].links) todo.push_back(d);
        }
        return seen;
    }

    // The folders that hold a library's sources, its own folder among them.
    static std::set<fs::path> sourceFolders(const Library& l) {
        std::set<fs::path> folders{l.folder};
        for (const fs::path& s : l.sources) folders.insert(s.parent_path());
        return folders;
    }

    // The library a header belongs to: the one whose source folders hold it most closely,
    // so a header beside sources that a library lists from outside its own folder is that
    // library's; in a folder of several libraries, the one with a source file of the same
    // stem, else the first declared there.
    const Library* ownerOf(const fs::path& header) const {
        const fs::path file = header.lexically_normal();
        for (fs::path dir = file.parent_path(); dir.has_relative_path(); dir = dir.parent_path()) {
            auto it = byFolder.find(dir);
            if (it == byFolder.end()) continue;
            for (size_t i : it->second)
                for (const fs::path& s : libraries[i].sources)
                    if (s.parent_path() == dir && s.stem() == file.stem()) return &libraries[i];
            return &libraries[it->second.front()];
        }
        return nullptr;
    }

    // Every header under a source folder, each credited to its library once.
    std::map<const Library*, std::set<fs::path>> headersByOwner() const {
        std::map<const Library*, std::set<fs::path>> owned;
        for (const auto& [folder, libs] : byFolder) {
            bool nested = false;  // walked with a folder above it
            for (fs::path up = folder.parent_path(); up.has_relative_path() && !nested; up = up.parent_path())
                nested = byFolder.count(up) > 0;
            if (nested || !fs::is_directory(folder)) continue;
            for (const auto& e : fs::recursive_directory_iterator(folder))
                if (e.path().extension() == ".h")
                    if (const Library* owner = ownerOf(e.path())) owned[owner].insert(e.path().lexically_normal());
        }
        return owned;
    }
};

// The name of an `#include "..."` line, or empty for any other line.
std::string quotedInclude(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"') return {};
    const size_t end = line.find('"', i + 1);
    return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

bool isPrivate(const fs::path& p) {
    for (const auto& part : p)
        if (part == "private" || part == "internal" || part == "details") return true;
    return false;
}

}  // namespace

TEST(Layers, EveryIncludeIsOfALinkedLibrary) {
    const Graph g = Graph::read(KORVESSA_LAYERS_MANIFEST);
    ASSERT_GT(g.libraries.size(), 20u);
    const fs::path root = KORVESSA_SOURCE_ROOT;
    const fs::path roots[] = {root / "native", root};

    const auto headers = g.headersByOwner();
    std::vector<std::string> faults;
    for (const Library& lib : g.libraries) {
        const std::set<std::string> reach = g.closure(lib.name);
        // The library's own sources and headers.
        std::set<fs::path> files(lib.sources.begin(), lib.sources.end());
        if (auto it = headers.find(&lib); it != headers.end()) files.insert(it->second.begin(), it->second.end());
        for (const fs::path& file : files) {
            if (!fs::exists(file) || file.string().find("_gen/") != std::string::npos) continue;
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                const std::string spelling = quotedInclude(line);
                if (spelling.empty()) continue;
                if (spelling.ends_with(".pb.h")) continue;  // generated message classes
                std::vector<fs::path> found;
                for (const fs::path& r : roots)
                    if (fs::exists(r / spelling)) found.push_back((r / spelling).lexically_normal());
                const std::string where = file.lexically_relative(root).string() + ": \"" + spelling + "\"";
                if (found.size() != 1) {
                    faults.push_back(where + (found.empty() ? " is under no include root" : " is under both roots"));
                    continue;
                }
                const Library* owner = g.ownerOf(found[0]);
                if (!owner) continue;  // a test or tool header outside every library
                if (!reach.count(owner->name))
                    faults.push_back(where + " belongs to " + owner->name + ", which " + lib.name + " does not link");
                else if (owner != &lib && isPrivate(found[0].lexically_relative(owner->folder)))
                    faults.push_back(where + " is private to " + owner->name);
            }
        }
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

// Headers are credited by where a library's sources are, not by the nearest library
// folder above them.
TEST(Layers, AHeaderBelongsToTheLibraryWithSourcesBesideIt) {
    const fs::path manifest = "layers_owner.txt";  // in the test's own working folder
    {
        std::ofstream out(manifest);
        out << "library logic /r/logic\nsource /r/logic/Base.cpp\nsource /r/logic/buildings/Building.cpp\n"
               "library base_script /r/logic/script\nsource /r/logic/script/Base_exports.cpp\n"
               "source /r/logic/script/../buildings/script/Wall_exports.cpp\n"
               "library other_script /r/logic/script\nsource /r/logic/script/Other.cpp\n";
    }
    const Graph g = Graph::read(manifest.c_str());
    fs::remove(manifest);
    const struct {
        const char* header;
        const char* owner;
    } cases[] = {
        {"/r/logic/buildings/script/wall_classes.h", "base_script"},  // listed from outside its folder
        {"/r/logic/buildings/Building.h", "logic"},
        {"/r/logic/buildings/civil/Mine.h", "logic"},  // no sources there: the nearest folder up
        {"/r/logic/script/Other.h", "other_script"},   // same stem in a shared folder
        {"/r/logic/script/shared.h", "base_script"},   // else the first declared there
        {"/r/tests/fixture.h", ""},
    };
    for (const auto& c : cases) {
        const Library* owner = g.ownerOf(c.header);
        EXPECT_EQ(owner ? owner->name : std::string(), c.owner) << c.header;
    }
}

// The link graph is the layer order: no library reaches itself through its links.
TEST(Layers, NoLibraryLinksInACycle) {
    const Graph g = Graph::read(KORVESSA_LAYERS_MANIFEST);
    for (const Library& lib : g.libraries)
        for (const std::string& d : lib.links) EXPECT_FALSE(g.closure(d).count(lib.name)) << lib.name << " <-> " << d;
}

namespace {

// A folder of the model (a `script` folder counts with the feature it binds) or a file at
// its top, by stem.
std::string modelNode(const fs::path& relative) {
    std::vector<std::string> dirs;
    for (const auto& part : relative.parent_path()) dirs.push_back(part.string());
    if (dirs.empty()) return relative.stem().string();
    if (dirs.size() > 1 && dirs.back() == "script") dirs.pop_back();
    std::string node;
    for (const std::string& d : dirs) node += (node.empty() ? "" : "/") + d;
    return node;
}

}  // namespace

// Each folder of the model includes only what stands below it, so a part can be read,
// built and tested without the parts above it.
TEST(Layers, TheModelsFoldersIncludeOneAnotherInOneDirection) {
    const fs::path root = KORVESSA_SOURCE_ROOT;
    const std::string prefix = "sources/gameAPI/logic/";
    const fs::path model = root / prefix;
    struct Site {
        std::string file, include;
    };
    std::map<std::string, std::map<std::string, Site>> links;  // includer -> included -> first site
    for (const auto& e : fs::recursive_directory_iterator(model)) {
        const fs::path ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string from = modelNode(e.path().lexically_relative(model));
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            const std::string spelling = quotedInclude(line);
            if (!spelling.starts_with(prefix)) continue;
            const std::string to = modelNode(fs::path(spelling.substr(prefix.size())));
            if (to != from) links[from].try_emplace(to, Site{e.path().lexically_relative(root).string(), spelling});
        }
    }
    ASSERT_GT(links.size(), 30u);
    const auto reaches = [&](const std::string& start, const std::string& goal) {
        std::set<std::string> seen;
        std::vector<std::string> todo{start};
        while (!todo.empty()) {
            const std::string n = todo.back();
            todo.pop_back();
            if (n == goal) return true;
            if (!seen.insert(n).second) continue;
            if (auto it = links.find(n); it != links.end())
                for (const auto& [to, site] : it->second) todo.push_back(to);
        }
        return false;
    };
    for (const auto& [from, targets] : links)
        for (const auto& [to, site] : targets)
            EXPECT_FALSE(reaches(to, from)) << site.file << ": \"" << site.include << "\" closes a cycle: " << to
                                            << " reaches " << from << " back through its includes";
}
