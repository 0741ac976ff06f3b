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
                g.libraries.push_back({a, fs::path(b), {}, {}});
            } else if (kind == "source" && !g.libraries.empty()) {
                g.libraries.back().sources.push_back(fs::path(a));
            } else if (kind == "links" && !g.libraries.empty()) {
                g.libraries.back().links.insert(a);
            }
        }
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

    // The library a header belongs to: the one whose folder holds it most closely; in a
    // folder of several libraries, the one with a source file of the same stem, else the
    // first declared there.
    const Library* ownerOf(const fs::path& header) const {
        const Library* best = nullptr;
        size_t bestDepth = 0;
        for (const Library& l : libraries) {
            auto rel = header.lexically_relative(l.folder);
            if (rel.empty() || *rel.begin() == "..") continue;
            const size_t depth = std::distance(l.folder.begin(), l.folder.end());
            bool sameStem = false;
            for (const fs::path& s : l.sources) sameStem |= s.parent_path() == header.parent_path() &&
                                                            s.stem() == header.stem();
            if (!best || depth > bestDepth || (depth == bestDepth && sameStem)) {
                if (best && depth == bestDepth && !sameStem) continue;
                best = &l;
                bestDepth = depth;
            }
        }
        return best;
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

    std::vector<std::string> faults;
    for (const Library& lib : g.libraries) {
        const std::set<std::string> reach = g.closure(lib.name);
        // The library's own sources and headers.
        std::set<fs::path> files(lib.sources.begin(), lib.sources.end());
        if (fs::is_directory(lib.folder))
            for (const auto& e : fs::recursive_directory_iterator(lib.folder))
                if (e.path().extension() == ".h" && g.ownerOf(e.path()) == &lib) files.insert(e.path());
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

// The link graph is the layer order: no library reaches itself through its links.
TEST(Layers, NoLibraryLinksInACycle) {
    const Graph g = Graph::read(KORVESSA_LAYERS_MANIFEST);
    for (const Library& lib : g.libraries)
        for (const std::string& d : lib.links) EXPECT_FALSE(g.closure(d).count(lib.name)) << lib.name << " <-> " << d;
}
