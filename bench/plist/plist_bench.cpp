// Load, free and save of a configuration-like document in both forms, at three sizes
// (argument: kilobytes of text), each against its floor in the same iteration:
// - the text reader against pugixml's DOM parse of the same bytes (goal: x_pugixml at
//   most 1.0), and freeing the tree against freeing pugixml's document;
// - the binary reader against our text reader on the same tree, freeing the tree
//   included on both sides (goal: x_text at most 0.2, five times as fast).
// The heap is neither trimmed nor mapped per block, so that no side pays page faults for
// memory the allocator handed back to the system in the previous iteration.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/support/Paired.h"
#include "core/plist/plist.h"

namespace {

using namespace plist;

void addUnit(Elem units, int i) {
    char name[64];
    snprintf(name, sizeof(name), "unit_%05d", i);
    Elem u = units.addDict(name);
    u.addInt("id", i);
    u.addString("title", "Heavy assault droid with plasma cannon");
    u.addString("icon", "ui/icons/units/droid_heavy.png");
    u.addFloat("speed", 1.25f + static_cast<float>(i % 7));
    Elem cost = u.addDict("cost");
    cost.addInt("gold", 1500 + i);
    cost.addInt("crystal", 300 + i % 50);
    Elem levels = u.addArray("levels");
    for (int l = 0; l < 4; ++l) {
        Elem lv = levels.addDict(nullptr);
        lv.addInt("hp", 1000 + l * 250);
        lv.addFloat("damage", 12.5f * static_cast<float>(l + 1));
        lv.addInt("train_time", 30 * (l + 1));
    }
}

// A configuration table: units with numbers, names, costs and level tables.
Element* makeDocument(uint32_t units) {
    Element* root = createDict(nullptr, nullptr);
    Elem d(root);
    Elem list = d.addDict("units");
    d.addString("version", "5.0.18");
    d.addInt("revision", 20746);
    for (uint32_t i = 0; i < units; ++i) addUnit(list, int(i));
    return root;
}

uint32_t textSize(const Element* root) {
    uint32_t len = 0;
    free(save(root, false, &len));
    return len;
}

struct Documents {
    std::string text;
    std::string binary;
    explicit Documents(uint32_t targetBytes) {
        Element* probe = makeDocument(64);
        const uint32_t perUnit = textSize(probe) / 64;
        delete probe;
        Element* root = makeDocument(targetBytes / perUnit + 1);
        uint32_t len = 0;
        char* t = save(root, false, &len);
        text.assign(t, len);
        free(t);
        char* b = save(root, true, &len);
        binary.assign(b, len);
        free(b);
        delete root;
    }
};

const Documents& docs(int64_t kilobytes) {
    static std::map<int64_t, std::unique_ptr<Documents>> all;
    auto& d = all[kilobytes];
    if (!d) d = std::make_unique<Documents>(uint32_t(kilobytes) * 1024u);
    return *d;
}

Element* loadOrFail(benchmark::State& state, const std::string& bytes) {
    Element* root = load(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    if (!root) state.SkipWithError("load failed");
    return root;
}

void BM_LoadText(benchmark::State& state) {
    const std::string& bytes = docs(state.range(0)).text;
    bench::Paired pair(state, "pugixml");
    for (auto _ : state) {
        pugi::xml_document doc;
        Element* root = nullptr;
        pair.run(
            [&] {
                if (!doc.load_buffer(bytes.data(), bytes.size() - 1)) state.SkipWithError("pugixml failed");
                benchmark::DoNotOptimize(doc.first_child());
            },
            [&] { root = loadOrFail(state, bytes); });
        delete root;
    }
    pair.report();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Freeing a loaded tree against freeing pugixml's document of the same text.
void BM_FreeText(benchmark::State& state) {
    const std::string& bytes = docs(state.range(0)).text;
    bench::Paired pair(state, "pugixml");
    for (auto _ : state) {
        auto doc = std::make_unique<pugi::xml_document>();
        doc->load_buffer(bytes.data(), bytes.size() - 1);
        Element* root = loadOrFail(state, bytes);
        pair.run([&] { doc.reset(); }, [&] { delete root; });
    }
    pair.report();
}

// A document's life: each side loads its form and frees the tree.
void BM_LoadBinary(benchmark::State& state) {
    const Documents& d = docs(state.range(0));
    bench::Paired pair(state, "text");
    for (auto _ : state) {
        pair.run([&] { delete loadOrFail(state, d.text); }, [&] { delete loadOrFail(state, d.binary); });
    }
    pair.report();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.binary.size()));
}

// Saving the binary form against saving the text form of the same tree.
void BM_SaveBinary(benchmark::State& state) {
    const Documents& d = docs(state.range(0));
    Element* root = loadOrFail(state, d.text);
    bench::Paired pair(state, "text");
    uint32_t len = 0;
    for (auto _ : state) {
        char* text = nullptr;
        char* binary = nullptr;
        pair.run([&] { text = save(root, false, &len); }, [&] { binary = save(root, true, &len); });
        free(text);
        free(binary);
    }
    pair.report();
    delete root;
}

#define PLIST_SIZES ->Arg(64)->Arg(1024)->Arg(8192)->UseManualTime()->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_LoadText) PLIST_SIZES;
// A loaded document alone in its arena goes in a few microseconds, far less than the
// untimed loads around it: a fixed count keeps the run short.
BENCHMARK(BM_FreeText) PLIST_SIZES->Iterations(300);
BENCHMARK(BM_LoadBinary) PLIST_SIZES;
BENCHMARK(BM_SaveBinary) PLIST_SIZES;

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes
    benchmark::Initialize(&argc, argv);
    for (int64_t kb : {64, 1024, 8192})
        printf("document %lld KB: text %zu bytes, binary %zu bytes\n", static_cast<long long>(kb), docs(kb).text.size(),
               docs(kb).binary.size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
